/*
 * Splits request targets, looks up query values and converts paging cursors to and from text.
 * SplitTarget() supplies the query that the lookups scan pair by pair, and malformed input comes
 * back as nullopt rather than as a partial result.
 */
#include "server/board_query.h"

#include <limits>

#include "platform/text/strict_number.h"

namespace squall {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' becomes a space, so a literal plus must arrive as "%2B". "%41" gives 4 * 16 + 1 = 65, the
// letter A.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      // Both digits must exist: in "a%4" i is 1, and 3 >= 3 refuses it.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    }
  }
  return out;
}

}  // namespace

// Both parts are views into the argument, which must outlive them.
Target SplitTarget(std::string_view target) {
  auto q = target.find('?');
  if (q == std::string_view::npos) return {target, {}};
  return {target.substr(0, q), target.substr(q + 1)};
}

std::optional<std::string> QueryValue(std::string_view query, std::string_view key) {
  std::optional<std::string_view> found;
  while (!query.empty()) {
    auto amp = query.find('&');
    auto pair = query.substr(0, amp);
    auto eq = pair.find('=');
    if (pair.substr(0, eq) == key) {
      // A key without '=' counts as present with an empty value. Only the last match is decoded,
      // so "a=%zz&a=1" gives "1".
      found = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    }
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  if (!found) return std::nullopt;
  return PercentDecode(*found);
}

// Tells an absent key from a badly encoded one, which QueryValue() reports alike.
bool HasQueryKey(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    auto amp = query.find('&');
    auto pair = query.substr(0, amp);
    if (pair.substr(0, pair.find('=')) == key) return true;
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  return false;
}

std::string FormatCursor(const BoardCursor& c) {
  return std::to_string(c.score) + "." + std::to_string(c.seq) + "." + std::to_string(c.rank);
}

std::optional<BoardCursor> ParseCursor(std::string_view text) {
  auto first = text.find('.');
  // "1500.42.7" has its dots at 4 and 7. With no first dot, npos + 1 would wrap to 0, hence the
  // test.
  auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  constexpr long long kMax = std::numeric_limits<int64_t>::max();
  auto score = ParseInteger(text.substr(0, first), 0, std::numeric_limits<int32_t>::max());
  auto seq = ParseInteger(text.substr(first + 1, second - first - 1), 0, kMax);
  auto rank = ParseInteger(text.substr(second + 1), 0, kMax);
  if (!score || !seq || !rank) return std::nullopt;
  return BoardCursor{static_cast<int32_t>(*score), *seq, *rank};
}

}  // namespace squall
