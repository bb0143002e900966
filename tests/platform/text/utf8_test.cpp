/*
 * Checks that UTF-8 text is decoded, counted and cut by whole characters, and that malformed bytes
 * are handled one at a time instead of swallowing their neighbours.
 */
#include "platform/text/utf8.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace squall {
namespace {

std::vector<uint32_t> Decode(std::string_view text) {
  std::vector<uint32_t> out;
  // The loop has no step of its own: NextCodePoint moves offset forward, and must do so even on a
  // bad byte or this would never end.
  for (size_t offset = 0; offset < text.size();) out.push_back(NextCodePoint(text, offset));
  return out;
}

struct Utf8Case {
  const char* name;
  std::string text;
  std::vector<uint32_t> codePoints;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesTheCodePoints) {
  EXPECT_EQ(Decode(GetParam().text), GetParam().codePoints);
}

constexpr uint32_t R = kReplacementCodePoint;

// A failed sequence costs one byte, then decoding resumes at the next. In broken_in_middle, E2
// gives R, the stranded 82 gives another, and z survives. F4 90 80 80 would be 0x110000, one past
// the last code point, so all four bytes are replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(
        Utf8Case{"ascii", "Hi!", {'H', 'i', '!'}},
        Utf8Case{"cyrillic", "Ветер", {0x412, 0x435, 0x442, 0x435, 0x440}},
        Utf8Case{"three_and_four_bytes", "\xE2\x82\xAC\xF0\x9F\x8C\xAA", {0x20AC, 0x1F32A}},
        Utf8Case{"stray_continuation", "a\x80z", {'a', R, 'z'}},
        Utf8Case{"truncated_at_end", "a\xD0", {'a', R}},
        Utf8Case{"broken_in_middle", "\xE2\x82z", {R, R, 'z'}},
        Utf8Case{"overlong", "\xC0\xAF", {R, R}}, Utf8Case{"surrogate", "\xED\xA0\x80", {R, R, R}},
        Utf8Case{"beyond_unicode", "\xF4\x90\x80\x80", {R, R, R, R}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, CountsAndRemovesWholeCharacters) {
  struct Case {
    std::string text;
    size_t length;
    std::string withoutLast;
  };
  const std::vector<Case> cases = {
      {"", 0, ""},
      {"abc", 3, "ab"},
      {"Ёж", 2, "Ё"},
      {"a😀", 2, "a"},
      {"€", 1, ""},
      {"a\xFF", 2, "a"},          // a stray byte counts and goes as one
      {"a\xE2\x82", 3, "a\xE2"},  // a cut-off sequence is bytes, not a character
      {"\xC0\xAF", 2, "\xC0"},    // an overlong form is not a character either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8Length(c.text), c.length);
    // Utf8PopBack edits its argument in place, so it works on a copy. It returns false only for
    // the empty row, which has nothing to remove.
    std::string edited = c.text;
    EXPECT_EQ(Utf8PopBack(edited), !c.text.empty());
    EXPECT_EQ(edited, c.withoutLast);
  }
  // The limit counts characters, so 2 keeps four bytes here. A limit beyond the end returns the
  // whole text.
  EXPECT_EQ(Utf8Prefix("Ёжик", 2), "Ёж");
  EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
}

}  // namespace
}  // namespace squall
