/*
 * Answers rank queries from an in-memory index per board. RankOf() finds the board, lets Refresh()
 * load or re-read it when due, then reads rank and size under one shared lock so that they agree.
 */
#include "server/board_ranks.h"

namespace squall {
namespace {

constexpr auto kRecheck = std::chrono::seconds(1);
constexpr auto kRereadAtLeast = std::chrono::seconds(10);

}  // namespace

BoardRanks::Board& BoardRanks::BoardNamed(const std::string& board) {
  std::lock_guard lock(boardsMutex_);
  // Boards are held by pointer and never erased, so the returned reference survives a rehash after
  // the lock is gone.
  auto& b = boards_[board];
  if (!b) b = std::make_unique<Board>();
  return *b;
}

void BoardRanks::Recorded(const std::string& board, const SubmitOutcome& outcome) {
  if (outcome.duplicate) return;
  Board& b = BoardNamed(board);
  std::unique_lock lock(b.mutex);
  if (b.loaded) b.index.Move(outcome.existed ? &outcome.before : nullptr, outcome.after);
}

bool BoardRanks::Reload(Board& b, const std::string& board, std::string& error) {
  int64_t started = started_.load();
  std::vector<EntryKey> keys;
  int64_t mark = 0;
  // Read without the board's lock, so others keep using the old index until the swap below.
  if (!store_.BoardKeys(board, keys, mark, error)) return false;
  RankIndex fresh;
  fresh.Load(std::move(keys));
  std::unique_lock lock(b.mutex);
  b.index = std::move(fresh);
  b.loaded = true;
  b.markAtLoad = mark;
  b.startedAtLoad = started;
  b.loadedAt = b.checkedAt = Clock::now();
  return true;
}

// One caller at a time looks; the others go on with the index as it is.
bool BoardRanks::Refresh(Board& b, std::string_view board, std::string& error) {
  auto now = Clock::now();
  {
    std::shared_lock lock(b.mutex);
    if (b.loaded && now - b.checkedAt < kRecheck) return true;
  }
  std::string name(board);
  if (!b.loaded) {
    // Nobody can answer before the first read: everybody waits for it.
    std::lock_guard first(b.firstLoad);
    // Looks again once the lock is held: a caller that waited usually finds the board loaded.
    return b.loaded || Reload(b, name, error);
  }
  if (b.refreshing.exchange(true)) return true;
  int64_t mark = 0;
  bool ok = store_.ArrivalMark(mark, error);
  if (ok) {
    std::unique_lock lock(b.mutex);
    // If the mark rose by 5 while this service started 3 writes, somebody else wrote; 3 against 3
    // needs no re-read.
    bool others = mark - b.markAtLoad > started_.load() - b.startedAtLoad;
    bool stale = now - b.loadedAt >= kRereadAtLeast && mark != b.markAtLoad;
    b.checkedAt = now;
    // Reload() locks the same mutex, so holding it here would deadlock.
    lock.unlock();
    if (others || stale) ok = Reload(b, name, error);
  }
  b.refreshing = false;
  return ok;
}

bool BoardRanks::RankOf(const std::string& board, const EntryKey& key, int64_t& rank,
                        int64_t& total, std::string& error) {
  Board& b = BoardNamed(board);
  if (!Refresh(b, board, error)) return false;
  std::shared_lock lock(b.mutex);
  rank = b.index.Rank(key);
  total = b.index.Size();
  return true;
}

}  // namespace squall
