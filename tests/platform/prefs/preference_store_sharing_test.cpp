// Two copies of the game on one data folder: counters, first starts, locks.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/prefs/preference_store.h"
#include "tests/platform/prefs/scratch_dir.h"
#include "tests/support/sqlite_lock.h"

namespace squall {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using testutil::ScratchDir;

// Starts `copies` children that wait at one gate and then run `body(copy)` together; returns
// how many exited 0.
int RunTogether(int copies, const std::function<int(int copy)>& body) {
  // gate[0] is the read end and gate[1] the write end. Nothing is ever written: read returns 0
  // once every write end is closed, and that is the start signal.
  int gate[2];
  if (pipe(gate) != 0) return 0;
  std::vector<pid_t> children;
  for (int copy = 0; copy < copies; ++copy) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child inherits a copy of the write end. Left open, it would keep the child's own read
      // waiting forever.
      close(gate[1]);
      char go = 0;
      // Blocks until the parent closes its end: every child starts at the same moment.
      while (read(gate[0], &go, 1) > 0) {
      }
      _exit(body(copy));
    }
    children.push_back(pid);
  }
  close(gate[0]);
  // Opens the gate, and only after the last fork, so no child runs ahead while others are still
  // being created.
  close(gate[1]);
  int succeeded = 0;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Adds 1 for a normal exit with status 0, and 0 for a child that was killed or returned
    // anything else.
    succeeded += WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return succeeded;
}

TEST(PreferenceStoreSharingTest, TwoCopiesCountingOnOneFolderLoseNoCount) {
  ScratchDir scratch;
  constexpr int kMatches = 50;
  const int ok = RunTogether(2, [&](int) {
    std::vector<std::string> errors;
    auto store = PreferenceStore::Open(scratch.Path(), errors);
    for (int i = 0; i < kMatches; ++i) store->AddInt("GameCount", 1);
    // Additions that reached only memory make the child fail here, so a wrong total below can't be
    // put down to unsaved counts.
    return errors.empty() && !store->HasUnsavedChanges() ? 0 : 1;
  });
  ASSERT_EQ(ok, 2);

  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(scratch.Path(), errors);
  EXPECT_THAT(errors, IsEmpty());
  // 2 * 50 = 100. If both copies read the same count and each wrote back one more, an addition
  // would vanish and the total would be lower.
  EXPECT_EQ(store->GetInt("GameCount", 0), 2 * kMatches);
}

TEST(PreferenceStoreSharingTest, AddIntCountsFromTheFileNotFromMemory) {
  ScratchDir scratch;
  std::vector<std::string> errors;
  auto first = PreferenceStore::Open(scratch.Path(), errors);
  auto second = PreferenceStore::Open(scratch.Path(), errors);
  first->SetInt("GameCount", 5);
  // second was opened before the 5 was written, so counting from its own memory would give 1.
  // Likewise first last wrote 5 itself, yet has to reach 7.
  EXPECT_EQ(second->AddInt("GameCount", 1), 6);
  EXPECT_EQ(first->AddInt("GameCount", 1), 7);
  // A key of another type counts as 0, and the sum stops at the end of the range.
  first->SetString("Name", "x");
  EXPECT_EQ(second->AddInt("Name", 2), 2);
  first->SetInt("Big", std::numeric_limits<int32_t>::max());
  EXPECT_EQ(second->AddInt("Big", 1), std::numeric_limits<int32_t>::max());
}

// Two first starts on a fresh folder used to see each other's half-made file as a database of
// another kind, and move a good store aside.
TEST(PreferenceStoreSharingTest, TwoFirstStartsKeepEveryKey) {
  // The clash depends on timing and may not show in a single round.
  for (int round = 0; round < 20; ++round) {
    ScratchDir scratch;
    // This folder doesn't exist yet, so the two children also race to create it.
    const fs::path dir = scratch.Path() / "fresh";
    const int ok = RunTogether(2, [&](int copy) {
      std::vector<std::string> errors;
      auto store = PreferenceStore::Open(dir, errors);
      // Copy 0 writes key0 = 1 and copy 1 writes key1 = 2; neither value is 0, the default that a
      // lost key would give below.
      const bool saved = store->SetInt("key" + std::to_string(copy), copy + 1);
      return errors.empty() && saved ? 0 : 1;
    });
    EXPECT_EQ(ok, 2) << "round " << round;

    std::vector<std::string> errors;
    auto store = PreferenceStore::Open(dir, errors);
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(store->GetInt("key0", 0), 1) << "round " << round;
    EXPECT_EQ(store->GetInt("key1", 0), 2) << "round " << round;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "round " << round << ": something was moved aside";
  }
}

TEST(PreferenceStoreSharingTest, LockedWritesAreToldOnceAndSavedWhenTheLockGoes) {
  ScratchDir scratch;
  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(scratch.Path(), errors);
  std::vector<std::string> told;
  store->SetErrorHandler([&](const std::string& line) { told.push_back(line); });
  store->SetInt("PlayerLvl", 2);

  // Holds SQLite's exclusive lock on the file, so the store's writes can't go through until
  // Release.
  support::SqliteLock lock(scratch.Path() / "prefs.db", "BEGIN EXCLUSIVE");
  // False means not saved, not lost: the new value can still be read below. The AddInt after it
  // fails as well but must not add a second message.
  EXPECT_FALSE(store->SetInt("PlayerLvl", 3));
  store->AddInt("GameCount", 1);
  ASSERT_THAT(told, SizeIs(1));
  EXPECT_THAT(told[0], HasSubstr("locked"));
  EXPECT_THAT(told[0], HasSubstr("kept in memory"));
  EXPECT_EQ(store->GetInt("PlayerLvl", 0), 3);
  EXPECT_EQ(store->GetInt("GameCount", 0), 1);
  lock.Release();

  // Flush writes what is pending and tells the recovery through the same handler, so told grows
  // from one line to two.
  EXPECT_TRUE(store->Flush());
  ASSERT_THAT(told, SizeIs(2));
  EXPECT_THAT(told[1], HasSubstr("saved the progress kept in memory"));
  auto reopened = PreferenceStore::Open(scratch.Path(), errors);
  EXPECT_THAT(errors, IsEmpty());
  EXPECT_EQ(reopened->GetInt("PlayerLvl", 0), 3);
  EXPECT_EQ(reopened->GetInt("GameCount", 0), 1);
}

TEST(PreferenceStoreSharingTest, AStoreLockedAtOpenRunsInMemoryAndFlushesLater) {
  ScratchDir scratch;
  std::vector<std::string> errors;
  PreferenceStore::Open(scratch.Path(), errors)->SetInt("GameCount", 4);

  support::SqliteLock lock(scratch.Path() / "prefs.db", "BEGIN EXCLUSIVE");
  auto store = PreferenceStore::Open(scratch.Path(), errors);
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("kept in memory"));
  EXPECT_FALSE(store->IsPersistent());
  std::vector<std::string> told;
  store->SetErrorHandler([&](const std::string& line) { told.push_back(line); });
  // The file holds 4 while the store can't use it. The addition has to be carried out on the
  // file's value at Flush, 4 + 1 = 5; saving a total counted from 0 would leave 1.
  store->AddInt("GameCount", 1);
  store->SetString("PlayerNamer", "Аня");
  lock.Release();

  EXPECT_TRUE(store->Flush());
  EXPECT_THAT(told, ElementsAre(HasSubstr("saved the progress kept in memory")));
  // Clears the message left by the locked open, so that the check below sees only the last one.
  errors.clear();
  auto reopened = PreferenceStore::Open(scratch.Path(), errors);
  EXPECT_THAT(errors, IsEmpty());
  EXPECT_EQ(reopened->GetInt("GameCount", 0), 5);
  EXPECT_EQ(reopened->GetString("PlayerNamer", ""), "Аня");
}

}  // namespace
}  // namespace squall
