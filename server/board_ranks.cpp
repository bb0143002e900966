/*
 * Answers rank queries from one in-memory index per board. RankOf loads a board on first use
 * through FirstLoad, Recorded then moves single entries, and a background thread running Refresh
 * and Check replaces the whole index through Reload. The board map has one lock and each index its
 * own, and neither is held while the store is read.
 */
#include "server/board_ranks.h"

namespace squall {
namespace {

constexpr auto kRecheck = std::chrono::milliseconds(500);
constexpr auto kRereadAtLeast = std::chrono::seconds(10);
// A re-read waits this many times as long as the last one took since it started.
constexpr int kReloadPacing = 10;

}  // namespace

BoardRanks::~BoardRanks() {
  {
    std::lock_guard lock(boardsMutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (refresher_.joinable()) refresher_.join();
}

BoardRanks::Board& BoardRanks::BoardNamed(const std::string& board) {
  std::lock_guard lock(boardsMutex_);
  auto& b = boards_[board];
  // Boards are never erased and sit behind pointers, so the returned reference outlives the lock
  // and any rehash.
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
  auto start = Clock::now();
  // Sampled before the keys are read, so a submission that starts during the read still counts as
  // this service's own in Check.
  int64_t started = started_.load();
  std::vector<EntryKey> keys;
  int64_t mark = 0;
  if (!store_.BoardKeys(board, keys, mark, error)) return false;
  RankIndex fresh;
  fresh.Load(std::move(keys));
  std::unique_lock lock(b.mutex);
  b.index = std::move(fresh);
  b.loaded = true;
  b.markAtLoad = mark;
  b.startedAtLoad = started;
  b.loadedAt = Clock::now();
  b.reloadTook = b.loadedAt - start;
  return true;
}

// Nobody can answer before the first read: everybody waits for it. From then on the refresher
// keeps the board up to date.
bool BoardRanks::FirstLoad(Board& b, const std::string& board, std::string& error) {
  std::lock_guard first(b.firstLoad);
  // Callers that queued behind the first reader find the board loaded and skip the read.
  if (b.loaded) return true;
  if (!Reload(b, board, error)) return false;
  std::lock_guard lock(boardsMutex_);
  if (!refresher_.joinable() && !stopping_) refresher_ = std::thread([this] { Refresh(); });
  return true;
}

void BoardRanks::Refresh() {
  std::unique_lock lock(boardsMutex_);
  // A timeout yields false and runs a pass; stopping yields true and ends the loop.
  while (!wake_.wait_for(lock, kRecheck, [this] { return stopping_; })) {
    std::vector<std::pair<std::string, Board*>> boards;
    for (auto& [name, b] : boards_) {
      if (b->loaded) boards.emplace_back(name, b.get());
    }
    lock.unlock();
    int64_t mark = 0;
    std::string error;
    // A store that fails now keeps the boards as they are until it answers again.
    if (store_.ArrivalMark(mark, error)) {
      for (auto& [name, b] : boards) Check(*b, name, mark);
    }
    lock.lock();
  }
}

void BoardRanks::Check(Board& b, const std::string& board, int64_t mark) {
  auto now = Clock::now();
  bool reread = false;
  {
    std::shared_lock lock(b.mutex);
    // With 100 and 40 at load, a mark of 103 against 42 started gives 3 > 2: somebody else wrote.
    bool others = mark - b.markAtLoad > started_.load() - b.startedAtLoad;
    bool stale = now - b.loadedAt >= kRereadAtLeast && mark != b.markAtLoad;
    // A reload that took 200 ms holds off the next for 2 s.
    reread = (others || stale) && now - b.loadedAt >= kReloadPacing * b.reloadTook;
  }
  std::string error;
  // A failed reload leaves the old index and its load time untouched, so a later pass can retry.
  if (reread) Reload(b, board, error);
}

bool BoardRanks::RankOf(const std::string& board, const EntryKey& key, int64_t& rank,
                        int64_t& total, std::string& error) {
  Board& b = BoardNamed(board);
  if (!b.loaded && !FirstLoad(b, board, error)) return false;
  std::shared_lock lock(b.mutex);
  rank = b.index.Rank(key);
  total = b.index.Size();
  return true;
}

}  // namespace squall
