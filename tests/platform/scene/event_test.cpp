#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/event.h"

namespace squall {
namespace {

using Calls = std::vector<std::string>;

TEST(EventTest, ListenersRunInTheOrderTheyWereAddedWithTheArguments) {
  Event<const std::string&, int> event;
  Calls calls;
  for (const char* who : {"first", "second", "third"}) {
    event.AddListener([&calls, who](const std::string& what, int n) {
      calls.push_back(std::string(who) + ":" + what + std::to_string(n));
    });
  }
  event.Invoke("hit", 3);
  EXPECT_EQ(calls, (Calls{"first:hit3", "second:hit3", "third:hit3"}));
}

TEST(EventTest, RemoveAllListenersSilencesTheEvent) {
  Event<> event;
  int calls = 0;
  event.AddListener([&calls] { ++calls; });
  event.AddListener([&calls] { ++calls; });
  event.RemoveAllListeners();
  event.Invoke();
  EXPECT_EQ(calls, 0);
  event.AddListener([&calls] { ++calls; });
  event.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, ListenerAddedWhileRaisingRunsFromTheNextRaise) {
  Event<> event;
  Calls calls;
  event.AddListener([&] {
    calls.push_back("outer");
    event.AddListener([&calls] { calls.push_back("late"); });
  });
  event.Invoke();
  EXPECT_EQ(calls, (Calls{"outer"}));
  event.Invoke();
  EXPECT_EQ(calls, (Calls{"outer", "outer", "late"}));
}

// A scene change clears listeners from inside a listener; the raise in progress must survive it.
TEST(EventTest, ListenerMayRemoveAllListenersWhileRaising) {
  Event<int> event;
  Calls calls;
  event.AddListener([&](int n) {
    calls.push_back("clear" + std::to_string(n));
    event.RemoveAllListeners();
  });
  event.AddListener([&](int n) { calls.push_back("after" + std::to_string(n)); });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls.front(), "clear1");
  EXPECT_EQ(event.ListenerCount(), 0u);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "clear2"), 0);
}

}  // namespace
}  // namespace squall
