/*
 * Checks the queue of unsent scores against a preference store: what a reopened store gives back,
 * how the retry delay grows and resets, which results a full queue drops, and how damaged stored
 * text is read. The restart test uses a file-backed store, the others one in memory. Time is
 * passed in by the test, so nothing here sleeps.
 */
#include "platform/web/score_outbox.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store.h"
#include "tests/server/board_harness.h"

namespace squall {
namespace {

TEST(ScoreOutbox, ResultsSurviveARestartInOrderEachWithItsOwnKey) {
  testing::TempDir dir;
  std::vector<std::string> errors;
  std::vector<PendingScore> before;
  std::string id;
  {
    auto store = PreferenceStore::Open(dir.File("data"), errors);
    ScoreOutbox outbox(*store);
    outbox.Add("arena", "Ann", 5);
    outbox.Add("arena", "Ann", 7);
    outbox.Add("other", "Ann", 1);
    // Takes out the middle result (score 7), so the reload must keep both the gap and the order:
    // 5, then the one for "other".
    outbox.Remove(outbox.Pending()[1].key);
    before = outbox.Pending();
    id = outbox.InstallId();
    outbox.SetToken("secret");
  }
  // The first store and outbox ended with the block above, so everything below is read back from
  // the file.
  auto store = PreferenceStore::Open(dir.File("data"), errors);
  ScoreOutbox outbox(*store);
  ASSERT_EQ(outbox.Pending(), before);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].score, 5);
  EXPECT_EQ(before[1].board, "other");
  EXPECT_NE(before[0].key, before[1].key);
  EXPECT_EQ(before[0].key.size(), 32u);
  EXPECT_EQ(outbox.InstallId(), id) << "the install id is made once";
  EXPECT_EQ(outbox.Token(), "secret");
  EXPECT_NE(outbox.NewInstallId(), id);
  EXPECT_EQ(outbox.Token(), "") << "a new id needs a new registration";
}

TEST(ScoreOutbox, BacksOffExponentiallyUpToACap) {
  auto store = PreferenceStore::InMemory();
  ScoreOutbox outbox(*store);
  auto now = std::chrono::steady_clock::now();
  EXPECT_TRUE(outbox.Due(now));
  std::vector<long> waits;
  for (int i = 0; i < 9; ++i) {
    // The delay is read before each failure, so the first entry is the starting 1000 ms; after
    // 32000 a doubling would give 64000, and the cap holds it at 60000.
    waits.push_back(static_cast<long>(outbox.CurrentDelay().count()));
    outbox.Failed(now);
  }
  EXPECT_EQ(waits, (std::vector<long>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
  EXPECT_FALSE(outbox.Due(now + std::chrono::seconds(59)));
  EXPECT_TRUE(outbox.Due(now + std::chrono::seconds(60)));
  outbox.Succeeded();
  EXPECT_TRUE(outbox.Due(now));
  EXPECT_EQ(outbox.CurrentDelay(), ScoreOutbox::kFirstDelay);
}

TEST(ScoreOutbox, ALongOfflineSpellKeepsTheNewestResults) {
  auto store = PreferenceStore::InMemory();
  ScoreOutbox outbox(*store);
  for (int i = 0; i < 60; ++i) outbox.Add("arena", "Ann", i);
  ASSERT_EQ(outbox.Pending().size(), ScoreOutbox::kCapacity);
  // Scores 0 to 59 went in and 10 is now the oldest, so the first ten were dropped.
  EXPECT_EQ(outbox.Pending().front().score, 10);
  EXPECT_EQ(outbox.Pending().back().score, 59);
}

TEST(ScoreOutbox, ADamagedQueueInTheStoreKeepsWhatIsReadable) {
  auto store = PreferenceStore::InMemory();
  store->SetString("Squall.Board.Outbox",
                   R"([{"key": "k1", "board": "arena", "name": "A", "score": 3}, 7, {"key": 1}])");
  // Of the three array elements only the first is a whole entry; the bare 7 and the object with a
  // numeric key are skipped without losing it.
  ScoreOutbox outbox(*store);
  ASSERT_EQ(outbox.Pending().size(), 1u);
  EXPECT_EQ(outbox.Pending()[0].key, "k1");
  store->SetString("Squall.Board.Outbox", "not json");
  EXPECT_TRUE(ScoreOutbox(*store).Pending().empty());
}

}  // namespace
}  // namespace squall
