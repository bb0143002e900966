#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/score_store.h"

namespace squall {

// Group commit for a store's one writer: submissions that arrive while a group is being
// committed wait and then go together in the next one, so a busy board pays for one commit (one
// transaction, one round trip) per group, not per score. One thread of its own commits, so a
// caller hands its score over and goes on: it is told its own outcome once its group is durable,
// never before. Nobody waits on a thread for each score, so an add costs no thread hand-overs
// between the network thread that read it and the commit.
class GroupCommit {
 public:
  struct Waiting {
    ScoreSubmission submission;
    bool ok = false;
    SubmitOutcome outcome;
    std::string error;
    ScoreStore::SubmitDone done;
  };
  // Commits a group in arrival order and fills in each one's ok, outcome and error.
  using Committer = std::function<void(const std::vector<Waiting*>&)>;

  explicit GroupCommit(Committer commit) : commit_(std::move(commit)) {}
  ~GroupCommit() { Stop(); }
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Told of each recorded score of a committed group in order, before its caller is told.
  void OnRecorded(ScoreStore::RecordedHook hook) { recorded_ = std::move(hook); }

  // Queues the score for the next group; `done` runs on the committing thread once that group
  // is committed (or failed).
  void Submit(ScoreSubmission s, ScoreStore::SubmitDone done) {
    auto w = std::make_unique<Waiting>();
    w->submission = std::move(s);
    w->done = std::move(done);
    bool wake = false;
    {
      std::unique_lock lock(mutex_);
      if (stopping_) {
        lock.unlock();
        w->done(false, {}, "the store is closing");
        return;
      }
      if (!committer_.joinable()) committer_ = std::thread([this] { Run(); });
      queue_.push_back(std::move(w));
      wake = idle_;
    }
    if (wake) wake_.notify_one();
  }

  // Commits and answers what is queued, then stops the committing thread. Before the store's
  // connections go: it uses them.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (committer_.joinable()) committer_.join();
  }

 private:
  void Run() {
    std::vector<std::unique_ptr<Waiting>> group;
    std::vector<Waiting*> view;
    std::unique_lock lock(mutex_);
    for (;;) {
      idle_ = true;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      idle_ = false;
      if (queue_.empty()) return;
      group.swap(queue_);
      lock.unlock();
      view.clear();
      for (auto& w : group) view.push_back(w.get());
      commit_(view);
      // One committer, so the hook sees the groups one after the other.
      for (Waiting* w : view) {
        if (recorded_ && w->ok && !w->outcome.duplicate) recorded_(w->submission, w->outcome);
      }
      for (Waiting* w : view) w->done(w->ok, w->outcome, w->error);
      group.clear();
      lock.lock();
    }
  }

  Committer commit_;
  ScoreStore::RecordedHook recorded_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::unique_ptr<Waiting>> queue_;
  bool idle_ = false;  // the committer waits for work
  bool stopping_ = false;
  std::thread committer_;
};

}  // namespace squall
