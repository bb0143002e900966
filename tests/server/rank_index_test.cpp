#include "server/rank_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace squall {
namespace {

// Every entry's rank, counted the slow way.
int64_t CountedRank(const std::map<int, EntryKey>& entries, const EntryKey& key) {
  return 1 + std::count_if(entries.begin(), entries.end(),
                           [&](const auto& e) { return RanksAbove(e.second, key); });
}

// Players submit in random order, mostly new, sometimes improving: enough of them that the
// blocks split many times, with ties on score that only arrival order separates.
TEST(RankIndex, RanksMatchACountOfTheBoardAsEntriesArriveAndMove) {
  std::mt19937 random(7);
  std::map<int, EntryKey> entries;  // by player
  RankIndex index;
  int64_t seq = 0;
  for (int step = 0; step < 6000; ++step) {
    int player = static_cast<int>(random() % 4000);
    int32_t score = static_cast<int32_t>(random() % 500);
    auto it = entries.find(player);
    if (it != entries.end() && score <= it->second.score) continue;  // only a better score moves
    EntryKey now{score, ++seq};
    EntryKey before = it != entries.end() ? it->second : EntryKey{};
    index.Move(it != entries.end() ? &before : nullptr, now);
    entries[player] = now;
    if (step % 500 == 0 || step > 5990) {
      ASSERT_EQ(index.Size(), static_cast<int64_t>(entries.size()));
      for (const auto& [p, key] : entries) {
        ASSERT_EQ(index.Rank(key), CountedRank(entries, key)) << "player " << p << " step " << step;
      }
    }
  }
}

TEST(RankIndex, LoadSortsAndAnEntryReportedTwiceCountsOnce) {
  RankIndex index;
  index.Load({{5, 3}, {9, 1}, {5, 2}, {0, 4}});
  EXPECT_EQ(index.Rank({9, 1}), 1);
  EXPECT_EQ(index.Rank({5, 2}), 2);
  EXPECT_EQ(index.Rank({5, 3}), 3);
  EXPECT_EQ(index.Rank({0, 4}), 4);
  // A re-read of the board took the write in before its writer reported it.
  index.Move(nullptr, {5, 3});
  EXPECT_EQ(index.Size(), 4);
  index.Move(nullptr, {7, 5});
  EXPECT_EQ(index.Rank({5, 2}), 3);
  EXPECT_EQ(index.Size(), 5);
}

}  // namespace
}  // namespace squall
