#include <gtest/gtest.h>

#include <string>

#include "platform/device/log.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(0);
    Log::Clear();
  }
  void TearDown() override {
    Log::Clear();
    Log::SetEcho(1);
  }
};

// Lines go on past the first block of text, one of them longer than a block: every earlier
// line still reads as written.
TEST_F(LogTest, LinesStayIntactAcrossBlocks) {
  const std::string huge(200 * 1024, 'x');
  for (int i = 0; i < 3000; ++i) {
    Log::Info("line ", std::to_string(i), " of the match");
    if (i == 1500) Log::Warning(huge);
  }
  ASSERT_EQ(Log::Entries().size(), 3001u);
  EXPECT_EQ(Log::Entries()[0].text, "line 0 of the match");
  EXPECT_EQ(Log::Entries()[1501].text, huge);
  EXPECT_EQ(Log::Entries()[1501].level, LogLevel::Warning);
  EXPECT_EQ(Log::Entries().back().text, "line 2999 of the match");
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "line 1234 of the match"));
  Log::Clear();
  EXPECT_TRUE(Log::Entries().empty());
  Log::Error("after ", "clearing");
  EXPECT_EQ(Log::Entries().back().text, "after clearing");
}

// A kill line in the middle of a match, the name longer than any short-string buffer.
TEST_F(LogTest, ALineFromPartsAllocatesNothing) {
  const std::string name = "A rival with a rather long name";
  Log::Info(name, " was swallowed");
  const support::AllocationScope allocations;
  for (int i = 0; i < 50; ++i) Log::Info(name, " was swallowed");
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(Log::Entries().back().text, name + " was swallowed");
}

}  // namespace
}  // namespace squall
