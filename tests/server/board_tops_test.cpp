#include "server/board_tops.h"

#include <gtest/gtest.h>

#include <future>
#include <random>

#include "tests/server/board_harness.h"

namespace squall {
namespace {

using testing::TempDir;

constexpr auto kNeverStale = std::chrono::hours(1);

struct Store {
  TempDir dir;
  std::unique_ptr<ScoreStore> store = MakeScoreStore(dir.File("board.db"), 2);
  Store() {
    std::string error;
    EXPECT_TRUE(store->Open(error)) << error;
  }
  SubmitOutcome Submit(const std::string& player, const std::string& name, int32_t score) {
    ScoreSubmission s{"arena", {player, name, score, 1, "t", "2024-01-01T00:00:00.000Z"}, ""};
    SubmitOutcome outcome;
    std::string error;
    EXPECT_TRUE(store->Submit(s, outcome, error)) << error;
    return outcome;
  }
  std::vector<ScoreRow> Page() {
    std::vector<ScoreRow> rows;
    std::string error;
    EXPECT_TRUE(store->Page("arena", BoardTops::kRows, std::nullopt, rows, error)) << error;
    return rows;
  }
};

void ExpectSameRows(const std::vector<ScoreRow>& got, const std::vector<ScoreRow>& want, int step) {
  ASSERT_EQ(got.size(), want.size()) << "step " << step;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].player, want[i].player) << "row " << i << " step " << step;
    EXPECT_EQ(got[i].name, want[i].name) << "row " << i << " step " << step;
    EXPECT_EQ(got[i].score, want[i].score) << "row " << i << " step " << step;
    EXPECT_EQ(got[i].seq, want[i].seq) << "row " << i << " step " << step;
    EXPECT_EQ(got[i].rank, want[i].rank) << "row " << i << " step " << step;
  }
}

// Loaded once and then following only the writes the store reports, the top must stay what the
// store holds: newcomers push the last row out, players move up, renames without a better score
// keep the row's place. Each batch is sent at once from several threads, so that scores share
// commits, the same player's too.
TEST(BoardTops, FollowingItsOwnWritesTheTopStaysWhatTheStoreHolds) {
  Store s;
  BoardTops tops(*s.store, kNeverStale);
  s.store->OnRecorded([&](const ScoreSubmission& sub, const SubmitOutcome& outcome) {
    tops.Recorded(sub.board, sub.row, outcome);
  });
  std::vector<ScoreRow> rows;
  std::string error;
  ASSERT_TRUE(tops.Top("arena", BoardTops::kRows, rows, error)) << error;
  EXPECT_TRUE(rows.empty());
  std::mt19937 random(11);
  for (int step = 0; step < 40; ++step) {
    std::vector<std::future<SubmitOutcome>> batch;
    for (int i = 0; i < 8; ++i) {
      std::string player = "p" + std::to_string(random() % 150);
      std::string name = "n" + std::to_string(random() % 5);
      auto score = static_cast<int32_t>(random() % 300);
      batch.push_back(std::async(
          std::launch::async, [&s, player, name, score] { return s.Submit(player, name, score); }));
    }
    for (auto& f : batch) f.get();
    ASSERT_TRUE(tops.Top("arena", BoardTops::kRows, rows, error)) << error;
    ExpectSameRows(rows, s.Page(), step);
    if (::testing::Test::HasFailure()) return;
  }
  ASSERT_TRUE(tops.Top("arena", 3, rows, error));
  EXPECT_EQ(rows.size(), 3u);
}

TEST(BoardTops, WithoutAgeingEveryCallReadsTheStore) {
  Store s;
  BoardTops tops(*s.store, std::chrono::milliseconds(0));
  std::vector<ScoreRow> rows;
  std::string error;
  ASSERT_TRUE(tops.Top("arena", 10, rows, error));
  s.Submit("p", "Ann", 5);  // by somebody else: never reported
  ASSERT_TRUE(tops.Top("arena", 10, rows, error));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Ann");
}

}  // namespace
}  // namespace squall
