#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/score_store.h"

namespace squall {

// The first rows of each board, kept in memory so that neither an add's reply nor the rebuild
// of a cached top asks the store. Each board's rows are read from the store once and then follow
// this service's own writes at once; they are read afresh once they are `ttl` old (by one
// caller, while the others go on with the rows as they are), which bounds how long a write of
// another replica or process goes unseen. With a `ttl` of zero every call reads the store.
class BoardTops {
 public:
  using Clock = std::chrono::steady_clock;
  // The most rows a top holds: the longest page a client may ask for.
  static constexpr int kRows = 100;

  BoardTops(ScoreStore& store, std::chrono::milliseconds ttl) : store_(store), ttl_(ttl) {}

  // The board's first `limit` rows (at most kRows), ranked from 1; false when the store fails.
  bool Top(const std::string& board, int limit, std::vector<ScoreRow>& rows, std::string& error);

  // After the store recorded `row` with this outcome (a duplicate changes nothing), in the order
  // the store committed them (ScoreStore::OnRecorded).
  void Recorded(const std::string& board, const ScoreRow& row, const SubmitOutcome& outcome);

 private:
  struct Change {
    ScoreRow row;
    SubmitOutcome outcome;
  };
  struct Entry {
    ScoreRow row;
    int64_t nameArrival = 0;  // the arrival that gave the row its name; 0 when read from the store
  };
  struct Board {
    std::mutex reload;  // one reader of the store at a time
    std::mutex mutex;   // guards the rest
    std::vector<Entry> entries;
    bool loaded = false;
    bool reloading = false;
    Clock::time_point loadedAt;
    // Changes recorded while a reload is under way: the rows it reads may predate them.
    std::vector<Change> sinceReload;
  };

  std::shared_ptr<Board> BoardNamed(const std::string& board);
  bool Reload(Board& b, const std::string& board, std::string& error);
  static void Apply(std::vector<Entry>& entries, const Change& change);
  static void Copy(const std::vector<Entry>& entries, int limit, std::vector<ScoreRow>& rows);
  bool Fresh(const Board& b, Clock::time_point now) const {
    return b.loaded && ttl_.count() > 0 && now - b.loadedAt < ttl_;
  }

  ScoreStore& store_;
  std::chrono::milliseconds ttl_;
  std::mutex boardsMutex_;
  std::unordered_map<std::string, std::shared_ptr<Board>> boards_;
};

}  // namespace squall
