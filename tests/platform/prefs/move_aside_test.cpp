/*
 * Checks that MoveAside renames a damaged file to a stamped name that is still free, takes its
 * side files along, and reports a missing file through reason. The fixture changes the process's
 * time zone for each test and restores it after, and its members fix the moment and the paths, so
 * the expected names can be written out.
 */
#include "platform/prefs/move_aside.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "tests/platform/prefs/scratch_dir.h"

namespace squall {
namespace {

using testutil::ReadBytes;
using testutil::ScratchDir;
using testutil::WriteBytes;
namespace fs = std::filesystem;
using namespace std::chrono;

// Pins the local time zone to UTC so the stamp in the new name is known.
class MoveAsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before setenv, which may invalidate the pointer from getenv. A TZ that was unset
    // stays nullopt and is unset again in TearDown.
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // These members initialise in declaration order: file_ needs scratch_, and stamped_ needs file_.
  const system_clock::time_point when_ = sys_days{2024y / March / 5} + 7h + 8min + 9s;
  ScratchDir scratch_;
  const fs::path file_ = scratch_.Path() / "prefs.db";
  const std::string stamped_ = file_.string() + ".corrupt-20240305-070809";

 private:
  std::optional<std::string> savedTz_;
};

TEST_F(MoveAsideTest, PicksTheFirstFreeNameAndReplacesNothing) {
  // The last case leaves a gap: with the bare name and "-2" taken, "-1" is expected, the first
  // free name and not the one after the highest.
  struct {
    std::vector<std::string> taken;  // suffixes after the stamped name that already exist
    std::string expected;
  } const cases[] = {
      {{}, ""},
      {{""}, "-1"},
      {{"", "-1"}, "-2"},
      {{"", "-2"}, "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // All cases share one scratch folder; copies from the case before would otherwise count as
    // taken names.
    for (const auto& entry : fs::directory_iterator(scratch_.Path())) fs::remove_all(entry);
    WriteBytes(file_, "damaged");
    for (const auto& suffix : c.taken) WriteBytes(stamped_ + suffix, "older copy" + suffix);

    std::string reason;
    const fs::path moved = MoveAside(file_, when_, reason);

    EXPECT_EQ(moved, fs::path(stamped_ + c.expected)) << reason;
    EXPECT_EQ(ReadBytes(moved), "damaged");
    EXPECT_FALSE(fs::exists(file_));
    for (const auto& suffix : c.taken)
      EXPECT_EQ(ReadBytes(stamped_ + suffix), "older copy" + suffix);
  }
}

TEST_F(MoveAsideTest, SideFilesMoveWithTheFile) {
  WriteBytes(file_, "damaged");
  WriteBytes(file_.string() + "-journal", "journal");
  WriteBytes(file_.string() + "-wal", "wal");
  std::string reason;
  const fs::path moved = MoveAside(file_, when_, reason);
  EXPECT_EQ(ReadBytes(moved.string() + "-journal"), "journal");
  EXPECT_EQ(ReadBytes(moved.string() + "-wal"), "wal");
  EXPECT_FALSE(fs::exists(file_.string() + "-journal"));
  EXPECT_FALSE(fs::exists(file_.string() + "-wal"));
}

TEST_F(MoveAsideTest, AMissingFileIsReportedNotMoved) {
  std::string reason;
  EXPECT_TRUE(MoveAside(file_, when_, reason).empty());
  EXPECT_THAT(reason, ::testing::HasSubstr(file_.string()));
}

}  // namespace
}  // namespace squall
