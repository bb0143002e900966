/*
 * Turns a leader table reply into sorted entries, all or nothing. ParseBoardReply checks the outer
 * shape, ReadEntry checks each row and words its fault as the end of a sentence, and the caller's
 * vector is replaced only after every row has passed.
 */
#include "platform/web/board_entry.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/text/strict_number.h"

namespace squall {
namespace {

using nlohmann::json;

// The limits passed in are those of int32_t, so the narrowing cast below can't lose anything.
std::optional<int32_t> AsInt32(const json& value) {
  auto v =
      JsonInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt;
}

// Reads an optional string field; false when present with the wrong type.
bool ReadText(const json& row, const char* key, std::string& out) {
  auto it = row.find(key);
  if (it == row.end()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Returns "" on success, else what is wrong with this entry.
std::string ReadEntry(const json& row, BoardEntry& entry) {
  if (!row.is_object()) return "is not an object";
  auto name = row.find("name");
  if (name == row.end() || !name->is_string()) return "has no name";
  entry.name = name->get<std::string>();
  auto score = row.find("score");
  // An absent score and one that isn't a 32-bit integer end in the same message.
  auto value = score == row.end() ? std::nullopt : AsInt32(*score);
  if (!value) return "has no 32-bit integer score";
  entry.score = *value;
  if (auto seconds = row.find("seconds"); seconds != row.end()) {
    auto s = AsInt32(*seconds);
    if (!s) return "has non-integer seconds";
    entry.seconds = *s;
  }
  if (!ReadText(row, "text", entry.text)) return "has a non-text text";
  if (!ReadText(row, "date", entry.date)) return "has a non-text date";
  return {};
}

}  // namespace

bool ParseBoardReply(std::string_view body, std::vector<BoardEntry>& entries,
                     std::string& problem) {
  // With exceptions off, bad JSON comes back as a discarded value instead of a throw.
  json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded()) {
    problem = "not JSON";
    return false;
  }
  auto list = doc.is_object() ? doc.find("entries") : doc.end();
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    problem = "no \"entries\" list";
    return false;
  }
  std::vector<BoardEntry> parsed(list->size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (std::string why = ReadEntry((*list)[i], parsed[i]); !why.empty()) {
      // Counts from zero: a nameless second row reads "entry 1 has no name".
      problem = "entry " + std::to_string(i) + " " + why;
      return false;
    }
  }
  // Scores 5, 9, 5 become 9, 5, 5 with the two fives in the order they came.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const BoardEntry& a, const BoardEntry& b) { return a.score > b.score; });
  entries = std::move(parsed);
  return true;
}

}  // namespace squall
