#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace squall {

// The one UTF-8 reader of the game and the leader-table service. Header-only and needing nothing
// but the standard library, so the service reads text by the same rules as the game draws and
// edits it.

struct Utf8Char {
  uint32_t codePoint;
  size_t length;  // bytes
};

// The code point replacing bytes that are not valid UTF-8 when text is drawn.
inline constexpr uint32_t kReplacementCodePoint = 0xFFFD;

// The well-formed character starting at `at`; nothing when the bytes there are not one
// (malformed, cut off, overlong, a surrogate, past U+10FFFF) or `at` is past the end.
inline std::optional<Utf8Char> DecodeUtf8(std::string_view text, size_t at) {
  struct Form {
    uint8_t leadMask, leadBits;  // lead & leadMask == leadBits
    uint8_t valueMask;           // bits of the lead byte that carry the value
    uint32_t lowest;             // smallest value the form may encode (anything lower is overlong)
  };
  // Indexed by the number of continuation bytes.
  constexpr Form kForms[] = {{0x80, 0x00, 0x7F, 0},
                             {0xE0, 0xC0, 0x1F, 0x80},
                             {0xF0, 0xE0, 0x0F, 0x800},
                             {0xF8, 0xF0, 0x07, 0x10000}};
  if (at >= text.size()) return std::nullopt;
  const auto lead = static_cast<uint8_t>(text[at]);
  for (size_t extra = 0; extra < std::size(kForms); ++extra) {
    const Form& form = kForms[extra];
    if ((lead & form.leadMask) != form.leadBits) continue;
    if (text.size() - at <= extra) return std::nullopt;
    uint32_t value = lead & form.valueMask;
    for (size_t i = 1; i <= extra; ++i) {
      const auto next = static_cast<uint8_t>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (next & 0x3Fu);
    }
    if (value < form.lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return std::nullopt;
    }
    return Utf8Char{value, extra + 1};
  }
  return std::nullopt;
}

// Bytes of the well-formed character starting at `at`, or 0 when the bytes there are not one.
inline size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const auto c = DecodeUtf8(text, at);
  return c ? c->length : 0;
}

// Decodes the code point at `offset` and moves `offset` past it. Bytes that are not a character
// decode as one kReplacementCodePoint and skip one byte, so a broken string still shows
// everything around the damage.
inline uint32_t NextCodePoint(std::string_view text, size_t& offset) {
  const auto c = DecodeUtf8(text, offset);
  offset += c ? c->length : 1;
  return c ? c->codePoint : kReplacementCodePoint;
}

// Characters in `text`; a stray byte counts as one.
inline size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) NextCodePoint(text, at);
  return count;
}

// The first `characters` characters of `text`.
inline std::string_view Utf8Prefix(std::string_view text, size_t characters) {
  size_t at = 0;
  for (size_t i = 0; i < characters && at < text.size(); ++i) NextCodePoint(text, at);
  return text.substr(0, at);
}

// Removes the last character; false when `text` was empty.
inline bool Utf8PopBack(std::string& text) {
  if (text.empty()) return false;
  size_t start = text.size() - 1;
  // Step back over continuation bytes, at most three, to the lead byte.
  while (start > 0 && text.size() - start < 4 &&
         (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  if (Utf8SequenceLength(text, start) != text.size() - start) start = text.size() - 1;
  text.erase(start);
  return true;
}

}  // namespace squall
