#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace squall {

// Reads a request body that must be exactly one JSON object: nothing but white space after it
// (a NUL byte is not the end of the text), valid UTF-8, and no key twice in one object, so that
// two readers of the same body can never see different values. Returns "" and fills `out`, or
// the reason the body is refused.
std::string ParseStrictObject(std::string_view body, nlohmann::json& out);

// Serialises without throwing: a bad byte in stored text is replaced, never fatal to a reply.
std::string DumpJson(const nlohmann::json& value);

}  // namespace squall
