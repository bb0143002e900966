/*
 * Feeds fixed inputs to the checks of player names, short texts, board names and write codes, and
 * compares each answer with the expected one. Length limits are tried at the last accepted size
 * and one past it, with multi-byte letters where the limit counts characters. The tests share no
 * state, so they can run in any order, and a failing table row is reported without stopping the
 * rows after it.
 */
#include "server/board_validation.h"

#include <gtest/gtest.h>

#include <string>

namespace squall {
namespace {

struct TextCase {
  const char* label;
  std::string text;
  bool valid;
};

// std::string(n, c) repeats a single byte only, so letters of two bytes in UTF-8 need this helper.
// Zero times gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(PlayerName, AcceptsPrintableUtf8UpToTwentyFourCharactersAfterTrimming) {
  // The padded row is 28 bytes long and passes because 24 are left after trimming. The NUL row
  // passes its length of 3 explicitly; built from the literal alone, the string would end at the
  // NUL and be the valid name "a".
  const TextCase cases[] = {
      {"ascii", "Ann", true},
      {"one char", "x", true},
      {"24 cyrillic chars (48 bytes)", Repeat("Ж", 24), true},
      {"25 cyrillic chars", Repeat("Ж", 25), false},
      {"24 ascii", std::string(24, 'a'), true},
      {"25 ascii", std::string(25, 'a'), false},
      {"24 ascii padded with spaces", "  " + std::string(24, 'a') + "  ", true},
      {"spaces only", "   ", false},
      {"inner space", "a b", true},
      {"emoji (4 bytes)", "\xF0\x9F\x8C\xAA storm", true},
      {"empty", "", false},
      {"tab", "a\tb", false},
      {"newline", "a\nb", false},
      {"nul", std::string("a\0b", 3), false},
      {"DEL", "a\x7F", false},
      {"C1 control U+0085", "a\xC2\x85", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate half", "\xED\xA0\x80", false},
      {"truncated sequence", "ab\xE2\x82", false},
      {"stray continuation", "\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"SQL text", "Bob'); DROP TABLE scores;--", false},  // 27 characters
      {"short SQL text", "'); DROP TABLE x;--", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidPlayerName(c.text), c.valid) << c.label;
  }
}

TEST(ShortText, MayBeEmptyButNotLongOrControl) {
  EXPECT_TRUE(IsValidShortText(""));
  // "é" takes two bytes, so 128 of them make 256 bytes and still pass: the limit is on characters.
  EXPECT_TRUE(IsValidShortText(Repeat("é", 128)));
  EXPECT_FALSE(IsValidShortText(Repeat("é", 129)));
  EXPECT_FALSE(IsValidShortText("line\nbreak"));
}

TEST(BoardName, AllowsOnlyTheUrlSafeAlphabet) {
  const TextCase cases[] = {
      {"plain", "arena", true},
      {"all classes", "Arena_2-x", true},
      {"64 chars", std::string(64, 'b'), true},
      {"65 chars", std::string(65, 'b'), false},
      {"empty", "", false},
      {"dot", "a.b", false},
      {"dot dot", "..", false},
      {"percent", "a%20b", false},
      {"space", "a b", false},
      {"quote", "a'b", false},
      {"non-ascii", "арена", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidBoardName(c.text), c.valid) << c.label;
  }
}

TEST(WriteCode, MatchesOnlyTheExactCode) {
  struct Case {
    const char* presented;
    const char* expected;
    bool match;
  };
  // The wrong codes are near misses: one character short, one too many, another case in the last
  // letter. The doubled code begins with the right one, so comparing only a prefix would let it
  // in.
  const Case cases[] = {
      {"squall-local", "squall-local", true},
      {"squall-loca", "squall-local", false},
      {"squall-local!", "squall-local", false},
      {"squall-locaL", "squall-local", false},
      {"", "squall-local", false},
      {"", "", false},
      {"squall-localsquall-local", "squall-local", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteCodeMatches(c.presented, c.expected), c.match)
        << "'" << c.presented << "' vs '" << c.expected << "'";
  }
}

}  // namespace
}  // namespace squall
