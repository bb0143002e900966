#pragma once

#include <cstdint>
#include <vector>

#include "server/score_store.h"

namespace squall {

// The entries of one board as (score, arrival) keys in rank order, so a player's rank is a
// count of the keys before its own without asking the store to count the board. Kept in sorted
// blocks: moving an entry costs a block's worth of copying, a rank a walk over the block sizes.
class RankIndex {
 public:
  // Replaces the whole index with `keys`, which need not be sorted.
  void Load(std::vector<EntryKey> keys);

  // An entry appears (`before` empty) or moves from `before` to `after`.
  void Move(const EntryKey* before, const EntryKey& after);

  // 1 + the number of entries ranked above `key` (higher score, or the same score reached
  // earlier).
  int64_t Rank(const EntryKey& key) const;

  int64_t Size() const { return size_; }

 private:
  void Insert(const EntryKey& key);
  void Erase(const EntryKey& key);
  std::size_t BlockFor(const EntryKey& key) const;

  std::vector<std::vector<EntryKey>> blocks_;
  int64_t size_ = 0;
};

// True when `a` ranks above `b`.
inline bool RanksAbove(const EntryKey& a, const EntryKey& b) {
  return a.score != b.score ? a.score > b.score : a.seq < b.seq;
}

}  // namespace squall
