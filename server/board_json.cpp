/*
 * Turns request text into a JSON value and JSON values back into text, reporting bad input through
 * return values instead of exceptions.
 */
#include "server/board_json.h"

#include <set>
#include <vector>

namespace squall {

using nlohmann::json;

std::string ParseStrictObject(std::string_view body, json& out) {
  // The parser takes a NUL as the end of input, so whatever follows it would otherwise go
  // unnoticed.
  if (body.find('\0') != std::string_view::npos) return "body must not contain a NUL byte";
  // One key set per object still open: {"a":{"a":1}} passes, {"a":1,"a":2} fails on the second
  // insert.
  std::vector<std::set<std::string>> open;
  bool duplicate = false;
  auto watch = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) open.emplace_back();
    if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
    if (event == json::parse_event_t::key && !open.empty() &&
        !open.back().insert(parsed.get<std::string>()).second) {
      duplicate = true;
    }
    // Returning false would only drop the value and parse on, so the flag carries the refusal.
    return true;
  };
  out = json::parse(body.begin(), body.end(), watch, false);
  if (out.is_discarded()) return "body is not valid JSON";
  if (duplicate) return "body repeats a key";
  if (!out.is_object()) return "body must be a JSON object";
  return {};
}

std::string DumpJson(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace squall
