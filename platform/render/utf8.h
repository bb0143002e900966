#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace squall {

// The code point replacing bytes that are not valid UTF-8.
inline constexpr uint32_t kReplacementCodePoint = 0xFFFD;

// Decodes the code point starting at `offset` and moves `offset` past it. Malformed, truncated,
// overlong and surrogate sequences decode as one kReplacementCodePoint and skip one byte, so a
// broken string still shows everything around the damage.
uint32_t NextCodePoint(std::string_view text, size_t& offset);

}  // namespace squall
