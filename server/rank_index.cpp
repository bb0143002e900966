#include "server/rank_index.h"

#include <algorithm>

namespace squall {
namespace {

constexpr std::size_t kBlock = 512;  // a block splits in two at twice this

}  // namespace

void RankIndex::Load(std::vector<EntryKey> keys) {
  std::sort(keys.begin(), keys.end(), RanksAbove);
  blocks_.clear();
  for (std::size_t at = 0; at < keys.size(); at += kBlock) {
    auto end = keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), at + kBlock));
    blocks_.emplace_back(keys.begin() + static_cast<std::ptrdiff_t>(at), end);
  }
  size_ = static_cast<int64_t>(keys.size());
}

void RankIndex::Move(const EntryKey* before, const EntryKey& after) {
  if (before) {
    if (before->score == after.score && before->seq == after.seq) return;
    Erase(*before);
  }
  Insert(after);
}

// The first block whose last key does not rank above `key`; the last block when every one does.
std::size_t RankIndex::BlockFor(const EntryKey& key) const {
  auto it = std::partition_point(blocks_.begin(), blocks_.end(),
                                 [&](const auto& block) { return RanksAbove(block.back(), key); });
  if (it == blocks_.end() && !blocks_.empty()) --it;
  return static_cast<std::size_t>(it - blocks_.begin());
}

void RankIndex::Insert(const EntryKey& key) {
  if (blocks_.empty()) {
    blocks_.push_back({key});
    size_ = 1;
    return;
  }
  std::size_t b = BlockFor(key);
  auto& block = blocks_[b];
  auto at = std::lower_bound(block.begin(), block.end(), key, RanksAbove);
  // Arrival orders are unique, so an equal key is this very entry, already in (a re-read of
  // the board can take in a write before the writer reports it).
  if (at != block.end() && at->score == key.score && at->seq == key.seq) return;
  ++size_;
  block.insert(at, key);
  if (block.size() < 2 * kBlock) return;
  std::vector<EntryKey> upper(block.begin() + kBlock, block.end());
  block.resize(kBlock);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
}

void RankIndex::Erase(const EntryKey& key) {
  if (blocks_.empty()) return;
  std::size_t b = BlockFor(key);
  auto& block = blocks_[b];
  auto it = std::lower_bound(block.begin(), block.end(), key, RanksAbove);
  if (it == block.end() || it->score != key.score || it->seq != key.seq) return;
  block.erase(it);
  --size_;
  if (block.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
}

int64_t RankIndex::Rank(const EntryKey& key) const {
  int64_t above = 0;
  for (const auto& block : blocks_) {
    if (!RanksAbove(block.back(), key)) {
      above += std::lower_bound(block.begin(), block.end(), key, RanksAbove) - block.begin();
      break;
    }
    above += static_cast<int64_t>(block.size());
  }
  return above + 1;
}

}  // namespace squall
