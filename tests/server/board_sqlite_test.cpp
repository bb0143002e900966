// What only the embedded engine shows: another process holding the file's write lock, and the
// file of the previous schema.
#include <gtest/gtest.h>

#include <future>

#include "tests/server/board_harness.h"
#include "tests/support/sqlite_lock.h"

namespace squall {
namespace {

using nlohmann::json;
using testing::Call;
using testing::HttpConnection;
using testing::RunningBoard;
using testing::TempDir;

const HttpConnection::Headers kCode = {{"X-Write-Code", "squall-local"}};
constexpr const char* kScores = "/api/v1/boards/arena/scores";

// Ann's score is posted before the lock is taken, so that write goes through and the reads have
// one committed row to return. Bob's POST then has to wait, and his row must not show up in the
// reads.
TEST(SqliteBoard, ReadsAnswerWhileAWriteWaitsForAnotherProcesssLock) {
  TempDir dir;
  BoardConfig config;
  config.store = dir.File("board.db");
  config.cacheFor = std::chrono::milliseconds(0);  // every read goes to the file
  RunningBoard board(config);
  ASSERT_TRUE(board.Started()) << board.Error();
  ASSERT_EQ(Call(board.Port(), "POST", kScores, R"({"name": "Ann", "score": 1})", kCode).status,
            200);
  support::SqliteLock lock(config.store);
  // Call returns only with the reply, so the blocked POST needs its own thread. Until Release()
  // the test uses EXPECT and not ASSERT: on an early return the future would be destroyed before
  // the lock, and its destructor waits for a POST that the lock still holds up.
  auto write = std::async(std::launch::async, [&] {
    return Call(board.Port(), "POST", kScores, R"({"name": "Bob", "score": 2})", kCode);
  });
  for (int i = 0; i < 5; ++i) {
    auto read = Call(board.Port(), "GET", kScores);
    EXPECT_EQ(read.status, 200);
    EXPECT_EQ(read.Json()["entries"].size(), 1u);
  }
  // A wait of zero seconds only polls: timeout means the POST has had no reply yet.
  EXPECT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the reads above must have been answered while the write still waited";
  lock.Release();
  EXPECT_EQ(write.get().status, 200);
}

TEST(SqliteBoard, WhenEveryConnectionIsBusyANewcomerGetsAWholeJson503) {
  TempDir dir;
  BoardConfig config;
  config.store = dir.File("board.db");
  // With room for a single connection, the blocked POST takes it and the GET below is the one too
  // many.
  config.maxConnections = 1;
  RunningBoard board(config);
  ASSERT_TRUE(board.Started()) << board.Error();
  Call(board.Port(), "GET", kScores);  // creates the file's tables before the lock is taken
  support::SqliteLock lock(config.store);
  auto busy = std::async(std::launch::async, [&] {
    return Call(board.Port(), "POST", kScores, R"({"name": "Bob", "score": 2})", kCode);
  });
  // Until the write is inside the store its connection may still be waiting for its request,
  // and a newcomer would rightly take its place: only come once it is busy.
  for (int attempt = 0; attempt < 150; ++attempt) {
    // The newlines on both sides make this match a whole line, so a value such as 10 does not pass
    // for 1.
    if (board.MetricsText().find("\nsquall_board_store_pool_in_use 1\n") != std::string::npos)
      break;
    // At most 150 polls of 10 ms, about 1.5 s; if the value never shows, the test goes on and the
    // checks below decide.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  testing::HttpResult turnedAway = Call(board.Port(), "GET", kScores);
  EXPECT_EQ(turnedAway.status, 503) << turnedAway.error;
  EXPECT_EQ(turnedAway.Json()["error"], "too many connections") << turnedAway.body;
  EXPECT_EQ(turnedAway.retryAfter, "1");
  lock.Release();
  EXPECT_EQ(busy.get().status, 200);
}

TEST(SqliteBoard, AFileOfThePreviousSchemaIsMigratedWithItsScores) {
  TempDir dir;
  std::string path = dir.File("board.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(
      db,
      "CREATE TABLE scores (board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT "
      "NULL, seconds INTEGER NOT NULL, text TEXT NOT NULL, date TEXT NOT NULL, PRIMARY "
      "KEY (board, name));"
      "INSERT INTO scores VALUES ('arena', 'Old', 7, 1, 't', '2024-01-01T00:00:00.000Z');"
      "INSERT INTO scores VALUES ('arena', 'Older', 7, 1, '', '2023-01-01T00:00:00.000Z');",
      nullptr, nullptr, nullptr);
  sqlite3_close(db);
  BoardConfig config;
  config.store = path;
  RunningBoard board(config);
  ASSERT_TRUE(board.Started()) << board.Error();
  json entries = Call(board.Port(), "GET", kScores).Json()["entries"];
  ASSERT_EQ(entries.size(), 2u);
  // Both have score 7, so the earlier date decides: 2023 comes before 2024, although Older was
  // inserted second.
  EXPECT_EQ(entries[0]["name"], "Older");
  EXPECT_EQ(entries[1]["name"], "Old");
  EXPECT_EQ(entries[1]["text"], "t");
  // The old table had no player column, only board and name as its key. Had the POST made a new
  // player, there would be 3 entries instead of 2.
  auto raised = Call(board.Port(), "POST", kScores, R"({"name": "Old", "score": 8})", kCode);
  EXPECT_EQ(raised.Json()["entries"].size(), 2u) << "the migrated entry is the same player";
}

}  // namespace
}  // namespace squall
