#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/score_store.h"

namespace squall {

// Group commit for a store's one writer: submissions that arrive while a group is being
// committed wait and then go together in the next one, so a busy board pays for one commit (one
// transaction, one round trip) per group, not per score. Each caller returns only once its own
// group is committed, with its own outcome.
class GroupCommit {
 public:
  struct Waiting {
    const ScoreSubmission* submission;
    bool ok = false;
    SubmitOutcome outcome;
    std::string error;
    bool finished = false;  // guarded by the group's mutex
  };
  // Commits a group in arrival order and fills in each one's ok, outcome and error.
  using Committer = std::function<void(const std::vector<Waiting*>&)>;

  explicit GroupCommit(Committer commit) : commit_(std::move(commit)) {}

  bool Submit(const ScoreSubmission& s, SubmitOutcome& outcome, std::string& error) {
    Waiting me{&s};
    std::unique_lock lock(mutex_);
    queue_.push_back(&me);
    done_.wait(lock, [&] { return me.finished || !committing_; });
    if (!me.finished) Lead(lock);
    outcome = me.outcome;
    if (!me.ok) error = me.error;
    return me.ok;
  }

 private:
  static constexpr int kGroupsPerLeader = 8;

  // The leader goes on with the groups that gathered meanwhile (a few, so its own caller is not
  // kept long): the next group starts at once instead of after a waiter has woken up.
  void Lead(std::unique_lock<std::mutex>& lock) {
    committing_ = true;
    for (int round = 0; round < kGroupsPerLeader && !queue_.empty(); ++round) {
      std::vector<Waiting*> group;
      group.swap(queue_);
      lock.unlock();
      commit_(group);
      lock.lock();
      for (Waiting* w : group) w->finished = true;
      done_.notify_all();
    }
    committing_ = false;
    done_.notify_all();
  }

  Committer commit_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Waiting*> queue_;
  bool committing_ = false;
};

}  // namespace squall
