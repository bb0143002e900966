#pragma once

#include <chrono>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace squall {

// Serialised replies of the board tops, so the common read costs a lookup instead of a query
// and a JSON build; the reply is shared, never copied, on its way to the socket. A write to a
// board marks that board's replies stale at once: the next read rebuilds it, and reads that come
// while it does are given the stale one rather than wait (see Lookup). Every reply ages out after
// `ttl` (and the rebuild that follows), which bounds how long a write made by another replica
// goes unseen.
class ReplyCache {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ReplyCache(std::chrono::milliseconds ttl) : ttl_(ttl) {}

  // The board's change count now: pass it to Put for a reply built after this call.
  uint64_t Generation(const std::string& board) const {
    std::shared_lock lock(mutex_);
    auto it = generations_.find(board);
    return it == generations_.end() ? 0 : it->second;
  }

  using Body = std::shared_ptr<const std::string>;

  // The kept reply, or null; `fresh` is false when a write has made it stale or it has aged
  // out. A stale or aged reply is still given, for the reads that come while one rebuilds it:
  // were an aged one dropped, every read would queue behind that rebuild each `ttl`, a spike in
  // the tail four times a second.
  Body Lookup(const std::string& key, bool& fresh, Clock::time_point now = Clock::now()) const {
    std::shared_lock lock(mutex_);
    auto it = replies_.find(key);
    fresh = false;
    if (it == replies_.end()) return nullptr;
    fresh = !it->second.stale && now < it->second.expires;
    return it->second.body;
  }

  // The kept reply if it is fresh, or null.
  Body Get(const std::string& key, Clock::time_point now = Clock::now()) const {
    bool fresh = false;
    Body body = Lookup(key, fresh, now);
    return fresh ? body : nullptr;
  }

  // Keeps `body` unless the board changed since `generation` was read: a reply built from the
  // old board must not outlive the write that replaced it.
  void Put(const std::string& key, const std::string& board, uint64_t generation, Body body,
           Clock::time_point now = Clock::now()) {
    if (ttl_.count() <= 0) return;
    std::unique_lock lock(mutex_);
    auto it = generations_.find(board);
    if ((it == generations_.end() ? 0 : it->second) != generation) return;
    if (replies_.size() > kMaxReplies) replies_.clear();
    replies_[key] = {std::move(body), now + ttl_, board, false};
  }

  void Invalidate(const std::string& board) {
    std::unique_lock lock(mutex_);
    ++generations_[board];
    for (auto& [key, reply] : replies_) {
      if (reply.board == board) reply.stale = true;
    }
  }

 private:
  static constexpr std::size_t kMaxReplies = 4096;
  struct Reply {
    Body body;
    Clock::time_point expires;
    std::string board;
    bool stale;
  };
  std::chrono::milliseconds ttl_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, Reply> replies_;
  std::unordered_map<std::string, uint64_t> generations_;
};

}  // namespace squall
