#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/rank_index.h"
#include "server/score_store.h"

namespace squall {

// The rank an add answers with, from memory instead of a count over the whole board. Each
// board's keys are read from the store once and then follow this service's own writes. The
// store's arrival mark tells when somebody else (a replica, another process) has written: at
// most once a second the mark is read, and a board is read afresh when the mark has moved more
// than this service's writes account for, and every ten seconds while it keeps moving, which
// also mends any write that raced a re-read. So a rank counts this service's writes at once and
// everybody else's within about a second.
class BoardRanks {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BoardRanks(ScoreStore& store) : store_(store) {}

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
    Clock::time_point loadedAt, checkedAt;
    std::atomic<bool> refreshing{false};
  };

  Board& BoardNamed(const std::string& board);
  bool Refresh(Board& b, std::string_view board, std::string& error);
  bool Reload(Board& b, const std::string& board, std::string& error);

  ScoreStore& store_;
  std::atomic<int64_t> started_{0};
  std::mutex boardsMutex_;
  std::unordered_map<std::string, std::unique_ptr<Board>> boards_;
};

}  // namespace squall
