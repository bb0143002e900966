/*
 * Feeds literal JSON replies to ParseBoardReply and checks the parsed entries or the exact problem
 * text. One test covers a valid reply with optional, unknown and tied values; the other runs a
 * table of malformed replies against a list that already holds an entry.
 */
#include "platform/web/board_entry.h"

#include <gtest/gtest.h>

namespace squall {
namespace {

// Entries with equal scores keep their order from the reply. Absent seconds, text and date become
// 0 and empty strings, and an unknown field such as "extra" is ignored.
TEST(ParseBoardReply, ReadsEveryFieldAndSortsHighToLow) {
  std::vector<BoardEntry> entries;
  std::string problem;
  ASSERT_TRUE(ParseBoardReply(R"({"entries": [
      {"name": "low", "score": 1, "seconds": 3, "text": "t", "date": "2024-01-01T00:00:00.000Z"},
      {"name": "tie-first", "score": 9},
      {"name": "top", "score": 2147483647},
      {"name": "tie-second", "score": 9, "extra": true},
      {"name": "negative", "score": -5}]})",
                              entries, problem))
      << problem;
  std::vector<BoardEntry> expected = {{"top", 2147483647, 0, "", ""},
                                      {"tie-first", 9, 0, "", ""},
                                      {"tie-second", 9, 0, "", ""},
                                      {"low", 1, 3, "t", "2024-01-01T00:00:00.000Z"},
                                      {"negative", -5, 0, "", ""}};
  EXPECT_EQ(entries, expected);
}

TEST(ParseBoardReply, RejectsOtherShapesAndLeavesEntriesAlone) {
  struct Case {
    const char* body;
    const char* problem;
  };
  // The score cases sit at the edge of the type: 2147483647 is accepted above, while 2147483648 is
  // one too many for a signed 32-bit integer. Entry numbers in the messages count from zero.
  const Case cases[] = {
      {"", "not JSON"},
      {"<html>oops</html>", "not JSON"},
      {R"({"entries": [)", "not JSON"},
      {"[]", "no \"entries\" list"},
      {R"({"rows": []})", "no \"entries\" list"},
      {R"({"entries": {}})", "no \"entries\" list"},
      {R"({"entries": [5]})", "entry 0 is not an object"},
      {R"({"entries": [{"name": "a", "score": 1}, {"score": 2}]})", "entry 1 has no name"},
      {R"({"entries": [{"name": 7, "score": 1}]})", "entry 0 has no name"},
      {R"({"entries": [{"name": "a"}]})", "entry 0 has no 32-bit integer score"},
      {R"({"entries": [{"name": "a", "score": "9"}]})", "entry 0 has no 32-bit integer score"},
      {R"({"entries": [{"name": "a", "score": 2.5}]})", "entry 0 has no 32-bit integer score"},
      {R"({"entries": [{"name": "a", "score": 2147483648}]})",
       "entry 0 has no 32-bit integer score"},
      {R"({"entries": [{"name": "a", "score": 1, "seconds": "x"}]})",
       "entry 0 has non-integer seconds"},
      {R"({"entries": [{"name": "a", "score": 1, "date": 3}]})", "entry 0 has a non-text date"},
  };
  for (const auto& c : cases) {
    // Starting with one entry exposes a parser that clears the list early or appends the good
    // entry 0 before it rejects entry 1.
    std::vector<BoardEntry> entries = {{"kept", 1, 0, "", ""}};
    std::string problem;
    EXPECT_FALSE(ParseBoardReply(c.body, entries, problem)) << c.body;
    EXPECT_EQ(problem, c.problem) << c.body;
    EXPECT_EQ(entries.size(), 1u) << c.body;
  }
}

}  // namespace
}  // namespace squall
