/*
 * Range-checked integer reading from text and from JSON, where a refusal is an empty optional.
 */
#include "platform/text/strict_number.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace squall {

std::optional<long long> ParseInteger(std::string_view text, long long low, long long high) {
  long long value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so "12x" parses as 12 but leaves ptr short of the end
  // and is refused.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < low ||
      value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<int64_t> JsonInteger(const nlohmann::json& value, int64_t low, int64_t high) {
  if (!value.is_number_integer()) return std::nullopt;
  // Unsigned values may exceed int64_t, so they are compared as unsigned. The signs of the bounds
  // are tested first, since casting a negative one would give a huge number.
  if (value.is_number_unsigned()) {
    auto u = value.get<uint64_t>();
    if (high < 0 || u > static_cast<uint64_t>(high) ||
        (low > 0 && u < static_cast<uint64_t>(low))) {
      return std::nullopt;
    }
    return static_cast<int64_t>(u);
  }
  auto i = value.get<int64_t>();
  if (i < low || i > high) return std::nullopt;
  return i;
}

}  // namespace squall
