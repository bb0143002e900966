#include "server/board_tops.h"

#include <algorithm>

#include "server/rank_index.h"

namespace squall {
namespace {

// A board name never seen before costs an entry; past this many they all go, as in the reply
// cache, so made-up names cannot fill the memory.
constexpr std::size_t kMaxBoards = 4096;

EntryKey KeyOf(const ScoreRow& row) {
  return {row.score, row.seq};
}

}  // namespace

std::shared_ptr<BoardTops::Board> BoardTops::BoardNamed(const std::string& board) {
  std::lock_guard lock(boardsMutex_);
  auto it = boards_.find(board);
  if (it != boards_.end()) return it->second;
  if (boards_.size() >= kMaxBoards) boards_.clear();
  auto b = std::make_shared<Board>();
  boards_.emplace(board, b);
  return b;
}

bool BoardTops::Top(const std::string& board, int limit, std::vector<ScoreRow>& rows,
                    std::string& error) {
  std::shared_ptr<Board> b = BoardNamed(board);
  {
    std::lock_guard lock(b->mutex);
    // Aged rows are still given while another caller reads them afresh.
    if (Fresh(*b, Clock::now()) || (b->loaded && b->reloading && ttl_.count() > 0)) {
      Copy(b->entries, limit, rows);
      return true;
    }
  }
  std::lock_guard reload(b->reload);
  if (ttl_.count() > 0) {
    std::lock_guard lock(b->mutex);
    if (Fresh(*b, Clock::now())) {  // read afresh meanwhile by the caller before
      Copy(b->entries, limit, rows);
      return true;
    }
  }
  if (!Reload(*b, board, error)) return false;
  std::lock_guard lock(b->mutex);
  Copy(b->entries, limit, rows);
  return true;
}

bool BoardTops::Reload(Board& b, const std::string& board, std::string& error) {
  auto started = Clock::now();
  {
    std::lock_guard lock(b.mutex);
    b.reloading = true;
    b.sinceReload.clear();
  }
  std::vector<ScoreRow> rows;
  bool ok = store_.Page(board, kRows, std::nullopt, rows, error);
  std::lock_guard lock(b.mutex);
  b.reloading = false;
  if (ok) {
    std::vector<Entry> entries;
    entries.reserve(rows.size() + 1);
    for (auto& row : rows) entries.push_back({std::move(row), 0});
    // Applying a change twice, or one the store's rows already hold, changes nothing.
    for (const Change& c : b.sinceReload) Apply(entries, c);
    b.entries = std::move(entries);
    b.loaded = true;
    b.loadedAt = started;
  }
  b.sinceReload.clear();
  return ok;
}

void BoardTops::Recorded(const std::string& board, const ScoreRow& row,
                         const SubmitOutcome& outcome) {
  if (outcome.duplicate) return;
  std::shared_ptr<Board> b = BoardNamed(board);
  std::lock_guard lock(b->mutex);
  Change change{row, outcome};
  if (b->loaded) Apply(b->entries, change);
  if (b->reloading) b->sinceReload.push_back(std::move(change));
}

// Scores only ever rise, so an entry only moves up. Changes come in the order they were
// committed, but a reload replays them over rows that may hold them already, or later ones: so
// a change never moves an entry down, and a rename never undoes a later local one. (A later
// rename by another replica that the reload read can be undone until the next reload.)
void BoardTops::Apply(std::vector<Entry>& entries, const Change& change) {
  const ScoreRow& r = change.row;
  const SubmitOutcome& o = change.outcome;
  bool improved = o.after.seq == o.arrival;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const Entry& e) { return e.row.player == r.player; });
  auto placeFor = [&](const EntryKey& key, auto end) {
    return std::find_if(entries.begin(), end,
                        [&](const Entry& e) { return RanksAbove(key, KeyOf(e.row)); });
  };
  if (it == entries.end()) {
    if (!improved) return;  // was not among the first and has not moved
    auto at = placeFor(o.after, entries.end());
    if (at == entries.end() && entries.size() >= static_cast<std::size_t>(kRows)) return;
    Entry e{r, o.arrival};
    e.row.score = o.after.score;
    e.row.seq = o.after.seq;
    entries.insert(at, std::move(e));
    if (entries.size() > static_cast<std::size_t>(kRows)) entries.pop_back();
    return;
  }
  if (o.arrival > it->nameArrival) {
    it->row.name = r.name;
    it->nameArrival = o.arrival;
  }
  if (improved && RanksAbove(o.after, KeyOf(it->row))) {
    it->row.score = o.after.score;
    it->row.seq = o.after.seq;
    it->row.seconds = r.seconds;
    it->row.text = r.text;
    it->row.date = r.date;
    auto at = placeFor(o.after, it);
    std::rotate(at, it, it + 1);
  }
}

void BoardTops::Copy(const std::vector<Entry>& entries, int limit, std::vector<ScoreRow>& rows) {
  rows.clear();
  std::size_t n = std::min(entries.size(), static_cast<std::size_t>(std::max(limit, 0)));
  rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    rows.push_back(entries[i].row);
    rows.back().rank = static_cast<int64_t>(i) + 1;
  }
}

}  // namespace squall
