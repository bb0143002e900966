/*
 * Pins down which inputs the strict integer readers accept, from text and from JSON, and the exact
 * output of the text formatting helpers. Both readers take inclusive bounds and return an empty
 * optional for anything they refuse.
 */
#include "platform/text/strict_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/text/text_format.h"

namespace squall {
namespace {

using nlohmann::json;

TEST(ParseInteger, TakesAWholeNumberInRangeAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<long long> want;
  };
  // The bounds are -5 and 100, so 101 and -6 lie one step outside. The twenty-digit row does not
  // even fit a long long and must be refused, not wrapped.
  const Case cases[] = {
      {"0", 0},
      {"100", 100},
      {"-5", -5},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"1e3", std::nullopt},
      {"101", std::nullopt},
      {"-6", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text, -5, 100), c.want) << c.text;
}

TEST(JsonInteger, TakesIntegersInRangeAndRefusesOtherValues) {
  // Held in 64 bits so that kMax + 1 below does not overflow.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    json value;
    std::optional<int64_t> want;
  };
  const Case cases[] = {
      {json(0), 0},
      {json(kMax), kMax},
      {json(kMax + 1), std::nullopt},
      {json(-1), std::nullopt},
      {json(18446744073709551615ULL), std::nullopt},  // stored unsigned
      {json(1.0), std::nullopt},
      {json("5"), std::nullopt},
      {json(true), std::nullopt},
      {json(nullptr), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonInteger(c.value, 0, kMax), c.want) << c.value;
  EXPECT_EQ(JsonInteger(json(-7), -10, -1), -7);
  // The library stores 7u as unsigned, so this checks that kind of value against negative bounds.
  EXPECT_EQ(JsonInteger(json(7u), -10, -1), std::nullopt);
}

TEST(TextFormat, GroupsEscapesAndEncodes) {
  EXPECT_EQ(GroupThousands(0), "0");
  EXPECT_EQ(GroupThousands(999), "999");
  EXPECT_EQ(GroupThousands(56789), "56,789");
  EXPECT_EQ(GroupThousands(-1234567), "-1,234,567");
  // The magnitude of this value does not fit int64_t, so simply negating it would overflow.
  EXPECT_EQ(GroupThousands(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
  EXPECT_EQ(EscapeHtml(R"(<a href="x" title='y'>&</a>)"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
  // Encoding works byte by byte: the two bytes of the last character become %C3%A9, and a space
  // becomes %20, not a plus sign.
  EXPECT_EQ(PercentEncode("arena-1_x.~ /?&\xC3\xA9"), "arena-1_x.~%20%2F%3F%26%C3%A9");
}

}  // namespace
}  // namespace squall
