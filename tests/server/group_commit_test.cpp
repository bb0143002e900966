#include "server/group_commit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace squall {
namespace {

// A store's side of the group commit, faked: it keeps what each group committed, in order, and
// may be held at its next commit or made to fail one.
struct FakeStore {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> committed;  // "player/score", in commit order
  std::vector<std::string> recorded;   // what the hook was told, in order
  std::vector<std::size_t> groupSizes;
  std::map<std::string, int> answers;  // how often each score's caller was told
  std::vector<std::string> failures;   // the scores whose callers were told of a failure
  int answered = 0;
  bool hold = false;  // commits wait until this is false again
  int entered = 0;    // commits begun
  int failGroup = 0;  // the commit (counted from 1) that fails
  int64_t nextArrival = 1;

  static std::string Id(const ScoreSubmission& s) {
    return s.row.player + "/" + std::to_string(s.row.score);
  }

  void Commit(const std::vector<GroupCommit::Waiting*>& group) {
    std::unique_lock lock(mutex);
    int me = ++entered;
    changed.notify_all();
    changed.wait(lock, [&] { return !hold; });
    groupSizes.push_back(group.size());
    bool fail = me == failGroup;
    for (GroupCommit::Waiting* w : group) {
      w->ok = !fail;
      if (fail) {
        w->error = "disk full";
        continue;
      }
      w->outcome.arrival = nextArrival++;
      committed.push_back(Id(w->submission));
    }
    lock.unlock();
    // Long enough for the next scores to gather into a group.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }

  ScoreStore::SubmitDone Done(const std::string& id) {
    return [this, id](bool ok, const SubmitOutcome&, const std::string& error) {
      std::lock_guard lock(mutex);
      bool durable = std::find(committed.begin(), committed.end(), id) != committed.end();
      // Told of success only once the score is in a committed group, never before.
      EXPECT_EQ(ok, durable) << id;
      if (!ok) {
        EXPECT_EQ(error, "disk full");
        failures.push_back(id);
      }
      ++answers[id];
      ++answered;
      changed.notify_all();
    };
  }

  void WaitForAnswers(int n) {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return answered >= n; }));
  }

  void Release() {
    {
      std::lock_guard lock(mutex);
      hold = false;
    }
    changed.notify_all();
  }
};

ScoreSubmission Score(const std::string& player, int32_t score) {
  return {"arena", {player, "P", score, 0, "", "2024-01-01T00:00:00.000Z"}, ""};
}

// Scores handed over from several threads at once go in groups; each thread's scores are
// committed in the order it handed them over, the hook sees exactly what was committed in that
// order, and every caller is told once, only after its own group is durable.
TEST(GroupCommit, ScoresGoInOrderAndEachCallerIsToldOnceAfterItsCommit) {
  FakeStore store;
  GroupCommit groups([&](const auto& group) { store.Commit(group); });
  groups.OnRecorded([&](const ScoreSubmission& s, const SubmitOutcome& outcome) {
    std::lock_guard lock(store.mutex);
    EXPECT_GT(outcome.arrival, 0);
    store.recorded.push_back(FakeStore::Id(s));
  });
  constexpr int kThreads = 4;
  constexpr int kEach = 300;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      std::string player = "p" + std::to_string(t);
      for (int i = 0; i < kEach; ++i) {
        groups.Submit(Score(player, i), store.Done(player + "/" + std::to_string(i)));
      }
    });
  }
  for (auto& s : senders) s.join();
  store.WaitForAnswers(kThreads * kEach);
  std::lock_guard lock(store.mutex);
  EXPECT_EQ(store.recorded, store.committed);
  ASSERT_EQ(store.committed.size(), static_cast<std::size_t>(kThreads * kEach));
  std::map<std::string, int> last;
  for (const auto& id : store.committed) {
    std::string player = id.substr(0, id.find('/'));
    int score = std::stoi(id.substr(id.find('/') + 1));
    auto [it, first] = last.emplace(player, score);
    if (!first) {
      EXPECT_EQ(score, it->second + 1) << "out of order: " << id;
    }
    it->second = score;
  }
  for (const auto& [id, times] : store.answers) EXPECT_EQ(times, 1) << id;
  // Scores that came while a group was being committed went together in the next one.
  EXPECT_GT(*std::max_element(store.groupSizes.begin(), store.groupSizes.end()), 1u);
}

// A failed group tells each of its callers so and records none of its scores; the groups before
// and after it are kept.
TEST(GroupCommit, AFailedGroupFailsItsOwnScoresOnly) {
  FakeStore store;
  GroupCommit groups([&](const auto& group) { store.Commit(group); });
  std::vector<std::string> recorded;
  groups.OnRecorded([&](const ScoreSubmission& s, const SubmitOutcome&) {
    recorded.push_back(FakeStore::Id(s));
  });
  store.hold = true;
  store.failGroup = 2;
  groups.Submit(Score("a", 1), store.Done("a/1"));
  {
    // "a/1" is being committed: the next two gather into the second group.
    std::unique_lock lock(store.mutex);
    store.changed.wait(lock, [&] { return store.entered == 1; });
  }
  groups.Submit(Score("b", 1), store.Done("b/1"));
  groups.Submit(Score("c", 1), store.Done("c/1"));
  store.Release();
  store.WaitForAnswers(3);
  groups.Submit(Score("d", 1), store.Done("d/1"));
  store.WaitForAnswers(4);
  groups.Stop();
  std::lock_guard lock(store.mutex);
  EXPECT_EQ(store.failures, (std::vector<std::string>{"b/1", "c/1"}));
  EXPECT_EQ(store.committed, (std::vector<std::string>{"a/1", "d/1"}));
  EXPECT_EQ(recorded, store.committed);
}

// Stopping (the service shutting down) first commits and answers every score still queued:
// none is dropped unanswered, and a score handed over afterwards is refused at once.
TEST(GroupCommit, StoppingCommitsWhatIsQueuedAndRefusesWhatComesAfter) {
  FakeStore store;
  GroupCommit groups([&](const auto& group) { store.Commit(group); });
  store.hold = true;
  groups.Submit(Score("p", 0), store.Done("p/0"));
  {
    std::unique_lock lock(store.mutex);
    store.changed.wait(lock, [&] { return store.entered == 1; });
  }
  // Queued behind the group being committed when the stop comes.
  for (int i = 1; i < 6; ++i) groups.Submit(Score("p", i), store.Done("p/" + std::to_string(i)));
  std::thread stopper([&] { groups.Stop(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  store.Release();
  stopper.join();
  {
    std::lock_guard lock(store.mutex);
    EXPECT_EQ(store.answered, 6);
    EXPECT_EQ(store.committed.size(), 6u);
    EXPECT_TRUE(store.failures.empty());
  }
  bool refused = false;
  groups.Submit(Score("late", 1), [&](bool ok, const SubmitOutcome&, const std::string& error) {
    refused = !ok && !error.empty();
  });
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace squall
