/*
 * Checks names, ids, keys and short texts, and compares write codes, without keeping any state.
 * Identifiers are tested byte by byte against a fixed ASCII set, while free text is decoded
 * character by character and rejected at the first malformed or control character. The two text
 * checks share one counter and add only their own length limits.
 */
#include "server/board_validation.h"

#include <cstdint>

#include "platform/text/utf8.h"

namespace squall {
namespace {

bool IsBoardChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool IsControl(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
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
  // i moves by bytes and count by characters: "é" adds 2 to i and 1 to count.
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto c = DecodeUtf8(text, i);
    if (!c || IsControl(c->codePoint)) return std::nullopt;
    i += c->length;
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
  // A name of blanks trims to nothing, counts 0 and is refused.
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
  // The modulo keeps the index in range: with "abcd" against "ab" it runs 0, 1, 0, 1, while diff
  // already starts at 1.
  for (std::size_t i = 0; i < presented.size(); ++i) {
    diff = diff | static_cast<unsigned char>(presented[i] ^ expected[i % expected.size()]);
  }
  return diff == 0;
}

}  // namespace squall
