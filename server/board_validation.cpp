#include "server/board_validation.h"

#include <cstdint>

namespace squall {
namespace {

bool IsBoardChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool IsControl(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

struct Utf8Lead {
  int extra;         // continuation bytes that follow
  uint32_t minimum;  // smallest code point this length may encode (rejects overlong forms)
  uint32_t bits;     // payload bits of the lead byte
};

std::optional<Utf8Lead> ReadLead(unsigned char b) {
  if (b < 0x80) return Utf8Lead{0, 0, b};
  if ((b & 0xE0) == 0xC0) return Utf8Lead{1, 0x80, b & 0x1Fu};
  if ((b & 0xF0) == 0xE0) return Utf8Lead{2, 0x800, b & 0x0Fu};
  if ((b & 0xF8) == 0xF0) return Utf8Lead{3, 0x10000, b & 0x07u};
  return std::nullopt;
}

// Decodes the code point starting at text[i] and advances i; nullopt on malformed input.
std::optional<uint32_t> DecodeOne(std::string_view text, std::size_t& i) {
  auto lead = ReadLead(static_cast<unsigned char>(text[i]));
  if (!lead || text.size() - i <= static_cast<std::size_t>(lead->extra)) return std::nullopt;
  uint32_t cp = lead->bits;
  for (int k = 1; k <= lead->extra; ++k) {
    auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < lead->minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += 1 + lead->extra;
  return cp;
}

}  // namespace

bool IsValidBoardName(std::string_view name) {
  if (name.empty() || name.size() > kMaxBoardNameLength) return false;
  for (char c : name) {
    if (!IsBoardChar(c)) return false;
  }
  return true;
}

std::optional<std::size_t> CountPrintableUtf8(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    auto cp = DecodeOne(text, i);
    if (!cp || IsControl(*cp)) return std::nullopt;
  }
  return count;
}

std::string_view TrimName(std::string_view name) {
  auto first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

bool IsValidPlayerId(std::string_view id) {
  if (id.size() != kPlayerIdLength) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool IsValidIdempotencyKey(std::string_view key) {
  return key.size() <= kMaxIdempotencyKeyLength && IsValidBoardName(key);
}

bool IsValidPlayerName(std::string_view name) {
  auto count = CountPrintableUtf8(TrimName(name));
  return count && *count >= 1 && *count <= kMaxPlayerNameChars;
}

bool IsValidShortText(std::string_view text) {
  auto count = CountPrintableUtf8(text);
  return count && *count <= kMaxShortTextChars;
}

bool WriteCodeMatches(std::string_view presented, std::string_view expected) {
  if (expected.empty()) return false;
  // Walk the presented code in full and fold every difference into one value, so the loop's
  // length never depends on where the first mismatch is.
  volatile unsigned char diff = presented.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < presented.size(); ++i) {
    diff = diff | static_cast<unsigned char>(presented[i] ^ expected[i % expected.size()]);
  }
  return diff == 0;
}

}  // namespace squall
