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
    std::condition_variable wake;
  };
  // Commits a group in arrival order and fills in each one's ok, outcome and error.
  using Committer = std::function<void(const std::vector<Waiting*>&)>;

  explicit GroupCommit(Committer commit) : commit_(std::move(commit)) {}

  // Told of each recorded score of a committed group in order, before its caller is woken.
  void OnRecorded(ScoreStore::RecordedHook hook) { recorded_ = std::move(hook); }

  bool Submit(const ScoreSubmission& s, SubmitOutcome& outcome, std::string& error) {
    Waiting me{&s};
    std::unique_lock lock(mutex_);
    queue_.push_back(&me);
    me.wake.wait(lock, [&] { return me.finished || !committing_; });
    if (!me.finished) Lead(lock);
    outcome = me.outcome;
    if (!me.ok) error = me.error;
    return me.ok;
  }

 private:
  static constexpr int kGroupsPerLeader = 8;

  // The leader goes on with the groups that gathered meanwhile (a few, so its own caller is not
  // kept long): the next group starts at once instead of after a waiter has woken up. Each
  // waiter has a wake-up of its own, so a finished group wakes just its own callers, and a
  // leader that stops hands over to the first one still waiting, not to all of them at once.
  void Lead(std::unique_lock<std::mutex>& lock) {
    committing_ = true;
    for (int round = 0; round < kGroupsPerLeader && !queue_.empty(); ++round) {
      std::vector<Waiting*> group;
      group.swap(queue_);
      lock.unlock();
      commit_(group);
      // Only one leader at a time, so the hook sees the groups one after the other.
      for (Waiting* w : group) {
        if (recorded_ && w->ok && !w->outcome.duplicate) recorded_(*w->submission, w->outcome);
      }
      lock.lock();
      for (Waiting* w : group) {
        w->finished = true;
        w->wake.notify_one();
      }
    }
    committing_ = false;
    if (!queue_.empty()) queue_.front()->wake.notify_one();
  }

  Committer commit_;
  ScoreStore::RecordedHook recorded_;
  std::mutex mutex_;
  std::vector<Waiting*> queue_;
  bool committing_ = false;
};

}  // namespace squall
