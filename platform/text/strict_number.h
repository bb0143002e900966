#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace squall {

// The one reader of integers that come from outside (request parameters, settings, replies):
// a whole decimal number in [low, high] and nothing else. No sign but '-', no spaces, no
// trailing text; overflow is refused, never wrapped or clamped.
std::optional<long long> ParseInteger(std::string_view text, long long low, long long high);

// A JSON value that is an integer in [low, high]; a float, a string or a number out of range
// is refused.
std::optional<int64_t> JsonInteger(const nlohmann::json& value, int64_t low, int64_t high);

}  // namespace squall
