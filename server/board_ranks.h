#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/rank_index.h"
#include "server/score_store.h"

namespace squall {

// The rank an add answers with, from memory instead of a count over the whole board. Each
// board's keys are read from the store once and then follow this service's own writes. The
// store's arrival mark tells when somebody else (a replica, another process) has written: twice
// a second a thread of its own reads the mark, and reads a board afresh when the mark has moved
// more than this service's writes account for, and every ten seconds while it keeps moving,
// which also mends any write that raced a re-read. So a rank counts this service's writes at
// once and everybody else's within about a second. Only a board's first read keeps a caller
// waiting: re-reading a large board takes a while (a fifth of a second for 600,000 entries), so
// it never runs on the caller's thread, and it runs at most a tenth of the time.
class BoardRanks {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BoardRanks(ScoreStore& store) : store_(store) {}
  ~BoardRanks();
  BoardRanks(const BoardRanks&) = delete;
  BoardRanks& operator=(const BoardRanks&) = delete;

  // Before this service submits a score.
  void Submitting() { ++started_; }
  // After the store recorded it (not for a duplicate).
  void Recorded(const std::string& board, const SubmitOutcome& outcome);

  // The rank of `key` on the board and the board's size; false when the store fails.
  bool RankOf(const std::string& board, const EntryKey& key, int64_t& rank, int64_t& total,
              std::string& error);

 private:
  struct Board {
    std::shared_mutex mutex;  // guards the rest but `loaded`
    std::mutex firstLoad;
    RankIndex index;
    std::atomic<bool> loaded{false};
    int64_t markAtLoad = 0, startedAtLoad = 0;
    Clock::time_point loadedAt;
    Clock::duration reloadTook{};
  };

  Board& BoardNamed(const std::string& board);
  bool FirstLoad(Board& b, const std::string& board, std::string& error);
  bool Reload(Board& b, const std::string& board, std::string& error);
  void Refresh();
  void Check(Board& b, const std::string& board, int64_t mark);

  ScoreStore& store_;
  std::atomic<int64_t> started_{0};
  std::mutex boardsMutex_;  // guards the rest
  std::unordered_map<std::string, std::unique_ptr<Board>> boards_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread refresher_;  // started with the first board read
};

}  // namespace squall
