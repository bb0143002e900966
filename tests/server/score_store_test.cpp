#include "server/score_store.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/server/board_harness.h"

namespace squall {
namespace {

using testing::TempDir;

// One score as a client sends it.
struct Sent {
  std::string board, player, name;
  int32_t score;
  std::string key;
};

// The scene: ties, a player's lower and higher scores, a key used twice (once on another
// board), and a name of quotes, braces and backslashes, all close enough to share a commit.
const std::vector<Sent> kScene = {
    {"arena", "ann", "Ann", 10, ""},
    {"arena", "bob", "Bob", 10, ""},   // ties Ann later: ranks below her
    {"arena", "ann", "Annie", 5, ""},  // lower: Ann keeps 10 and takes the new name
    {"arena", "cat", "Cat", 7, "m1"},
    {"arena", "cat", "Cat", 9, "m1"},  // the same key again: changes nothing
    {"arena", "ann", "Ann", 12, "m2"},
    {"arena", "dan", "\"{D\\an, NULL}\"", 3, ""},
    {"arena", "bob", "Bob", 10, ""},  // the same score again: keeps its first arrival
    {"arena", "eve", "Eve", 12, ""},  // ties Ann's new best later
    {"arena", "cat", "Cat", 8, "m3"},
    {"other", "ann", "Ann", 1, "m2"},  // a key counts for the player on every board
    {"other", "bob", "Bob", 4, ""},
};

ScoreSubmission Submission(const Sent& s) {
  return {s.board, {s.player, s.name, s.score, 1, "t", "2024-01-01T00:00:00.000Z"}, s.key};
}

class ScoreStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // A fresh store of the engine under test, opened.
  std::unique_ptr<ScoreStore> Fresh(TempDir& dir) {
    std::string why;
    std::string address = testing::FreshStore(GetParam(), dir, why);
    if (address.empty()) return nullptr;
    auto store = MakeScoreStore(address, 2);
    std::string error;
    EXPECT_TRUE(store->Open(error)) << error;
    return store;
  }

  static std::vector<ScoreRow> Board(ScoreStore& store, const std::string& board) {
    std::vector<ScoreRow> rows;
    std::string error;
    EXPECT_TRUE(store.Page(board, 100, std::nullopt, rows, error)) << error;
    return rows;
  }

  TempDir oneByOneDir_, atOnceDir_;
};

// Scores handed over all at once go in few commits; each must come out as if it had been sent
// alone after the one before: the same outcome, the same arrival, the same boards.
TEST_P(ScoreStoreTest, AGroupCommitsAsIfItsScoresCameOneByOne) {
  auto oneByOne = Fresh(oneByOneDir_);
  if (!oneByOne) GTEST_SKIP() << "no PostgreSQL test cluster";
  auto atOnce = Fresh(atOnceDir_);
  std::vector<SubmitOutcome> expected;
  for (const Sent& s : kScene) {
    SubmitOutcome outcome;
    std::string error;
    ASSERT_TRUE(oneByOne->Submit(Submission(s), outcome, error)) << error;
    expected.push_back(outcome);
  }
  std::vector<std::promise<SubmitOutcome>> told(kScene.size());
  for (std::size_t i = 0; i < kScene.size(); ++i) {
    atOnce->SubmitAsync(Submission(kScene[i]),
                        [&told, i](bool ok, const SubmitOutcome& outcome, const std::string& e) {
                          EXPECT_TRUE(ok) << e;
                          told[i].set_value(outcome);
                        });
  }
  for (std::size_t i = 0; i < kScene.size(); ++i) {
    SubmitOutcome got = told[i].get_future().get();
    const SubmitOutcome& want = expected[i];
    SCOPED_TRACE("score " + std::to_string(i));
    EXPECT_EQ(got.duplicate, want.duplicate);
    if (want.duplicate) continue;
    EXPECT_EQ(got.existed, want.existed);
    EXPECT_EQ(got.before.score, want.before.score);
    EXPECT_EQ(got.before.seq, want.before.seq);
    EXPECT_EQ(got.after.score, want.after.score);
    EXPECT_EQ(got.after.seq, want.after.seq);
    EXPECT_EQ(got.arrival, want.arrival);
  }
  for (const std::string board : {"arena", "other"}) {
    std::vector<ScoreRow> got = Board(*atOnce, board), want = Board(*oneByOne, board);
    ASSERT_EQ(got.size(), want.size()) << board;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].player, want[i].player) << board << " row " << i;
      EXPECT_EQ(got[i].name, want[i].name) << board << " row " << i;
      EXPECT_EQ(got[i].score, want[i].score) << board << " row " << i;
      EXPECT_EQ(got[i].seq, want[i].seq) << board << " row " << i;
    }
  }
  // And the scene's own answers, so that both stores agreeing on a wrong board fails too.
  std::vector<std::pair<std::string, int32_t>> arena;
  for (const ScoreRow& r : Board(*atOnce, "arena")) arena.emplace_back(r.name, r.score);
  EXPECT_EQ(arena, (std::vector<std::pair<std::string, int32_t>>{
                       {"Ann", 12}, {"Eve", 12}, {"Bob", 10}, {"Cat", 8}, {kScene[6].name, 3}}));
  EXPECT_EQ(Board(*atOnce, "other").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreStoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace squall
