/*
 * Checks which listeners an Event calls when its list changes: between raises, from inside a
 * listener, and when the component that owns a listener is destroyed. Handlers write to a local
 * list or counter that each test compares with the calls it expects. Tests with owned listeners
 * run on a real engine, because Destroy only takes effect at the end of a frame.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "tests/platform/scene/hook_recorder.h"
#include "tests/support/allocation_counter.h"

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
    // Each raise adds one more of these, and the one added by the second raise has not run yet:
    // two raises give two "outer" but one "late".
    event.AddListener([&calls] { calls.push_back("late"); });
  });
  event.Invoke();
  EXPECT_EQ(calls, (Calls{"outer"}));
  event.Invoke();
  EXPECT_EQ(calls, (Calls{"outer", "outer", "late"}));
}

// A scene change clears listeners from inside a listener; the raise in progress survives it and
// still runs the listeners it began with, and no later raise does.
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
  EXPECT_EQ(calls, (Calls{"clear1", "after1"}));
  EXPECT_EQ(event.ListenerCount(), 0u);
}

// The HUD, results and restart button listen to buttons that can outlive them.
class Listener : public Component {
 public:
  // Points at the test's counter and has to be set before the event is raised, since the handler
  // writes through it unchecked.
  int* heard = nullptr;
  int own = 0;
  void Subscribe(Event<>& event) {
    Listen(event, [this] {
      ++own;
      ++*heard;
    });
  }
};

class OwnedListenerTest : public testutil::EngineTest {};

TEST_F(OwnedListenerTest, ListenerOfADestroyedOwnerIsSkippedAndDropped) {
  Event<> click;
  int heard = 0;
  auto* listener = GameObject::Create("hud")->AddComponent<Listener>();
  listener->heard = &heard;
  listener->Subscribe(click);
  click.AddListener([&heard] { heard += 10; });
  click.Invoke();
  // One raise reaches both: 1 from the component and 10 from the ownerless lambda. The raise after
  // the destruction adds only the 10, giving 21.
  EXPECT_EQ(heard, 11);

  Destroy(listener->gameObject());
  Frame();
  click.Invoke();  // would run the freed listener's handler
  EXPECT_EQ(heard, 21);
  EXPECT_EQ(click.ListenerCount(), 1u);
}

TEST_F(OwnedListenerTest, DestroyedComponentStopsListeningButItsObjectStays) {
  Event<> click;
  int heard = 0;
  GameObject* o = GameObject::Create("hud");
  auto* listener = o->AddComponent<Listener>();
  listener->heard = &heard;
  listener->Subscribe(click);
  Destroy(listener);
  Frame();
  click.Invoke();
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(click.ListenerCount(), 0u);
}

// A listener may remove itself, add others and raise the event again from inside a raise.
TEST_F(OwnedListenerTest, ListenersChangingTheListWhileRaising) {
  Event<int> event;
  Calls calls;
  GameObject* owner = GameObject::Create("owner");
  event.AddListener(*owner, [&](int n) {
    calls.push_back("once" + std::to_string(n));
    // The handler goes on using its captures after removing itself, so the event must keep a
    // removed handler alive until it returns.
    event.RemoveListeners(*owner);
    event.AddListener([&](int m) { calls.push_back("late" + std::to_string(m)); });
    // The raise nested here skips the handler just removed and also the one just added, which
    // waits until the outer raise is over, so only "always2" is written before "always1".
    if (n == 1) event.Invoke(2);
  });
  event.AddListener([&](int n) { calls.push_back("always" + std::to_string(n)); });
  event.Invoke(1);
  event.Invoke(3);
  EXPECT_EQ(calls, (Calls{"once1", "always2", "always1", "always3", "late3"}));
}

TEST_F(OwnedListenerTest, RaisingASettledEventAllocatesNothing) {
  Event<int> event;
  int sum = 0;
  std::vector<Listener*> owners;
  for (int i = 0; i < 8; ++i) {
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    event.AddListener(*l, [&sum](int n) { sum += n; });
    owners.push_back(l);
  }
  // Added last, so the first raise still counts all eight owners before one goes. It runs in each
  // later raise too, where it finds nothing to remove and must not allocate either.
  event.AddListener([&](int) { event.RemoveListeners(*owners[0]); });
  event.Invoke(1);  // settles: the first owner's listener goes
  const support::AllocationScope scope;
  for (int i = 0; i < 100; ++i) event.Invoke(1);
  EXPECT_EQ(scope.Count(), 0);
  // Eight from the settling raise, then seven listeners for 100 raises: 708.
  EXPECT_EQ(sum, 8 + 7 * 100);
}

}  // namespace
}  // namespace squall
