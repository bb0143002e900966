/*
 * Checks in which frame and phase a routine runs again after each kind of wait, what stops and
 * frees it, and when calls made through Invoke run. Small components start routines or schedule
 * calls, the engine is stepped a fixed number of frames, and the moments noted in the journal or
 * in counters are compared with the expected ones. StartRoutine runs the body at once up to its
 * first wait; after that the engine resumes it. The tests call engine.RunFrame directly, as the
 * fixture's Frame() would add marks to the journal.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "tests/platform/scene/hook_recorder.h"

namespace squall {
namespace {

using testutil::Journal;
using testutil::Note;
using Lines = std::vector<std::string>;

// The enum's number is the index, so the names must stand in the order of FramePhase with one for
// each value. "Idle" is what shows between frames.
const char* PhaseName(FramePhase phase) {
  static const char* const kNames[] = {"Idle",     "Input", "UiEvents",   "Start",   "Update",
                                       "Routines", "Draw",  "EndOfFrame", "Destroy", "SceneLoad"};
  return kNames[static_cast<int>(phase)];
}

// "3 Routines": the frame and the phase a routine is running in right now.
std::string Now() {
  return std::to_string(Engine::Current()->frameCount()) + " " +
         PhaseName(Engine::Current()->phase());
}

enum class Wait { Next, End, ZeroSeconds };
// No hook reacts to BetweenFrames; there the test itself calls Begin after frame 1.
enum class From { Start, Update, EndOfFrameHook, BetweenFrames };

// Starts one routine at a chosen moment of frame 1; the routine notes when it begins and when
// each of its waits ends.
class Waiter : public Component {
 public:
  // Set after AddComponent, which is early enough since Start and Update wait for a frame. The
  // routine walks this list across its waits, so it must not change while one is running.
  std::vector<Wait> waits;
  From from = From::Update;

  void Start() override {
    if (from == From::Start) Begin();
  }
  void Update() override {
    // Update comes every frame, so the frame check is what limits it to one routine; Start needs
    // none.
    if (from == From::Update && Time::frameCount() == 1) Begin();
  }
  void OnEndOfFrame() override {
    if (from == From::EndOfFrameHook && Time::frameCount() == 1) Begin();
  }
  void Begin() { StartRoutine(Run()); }

  Routine Run() {
    // Written before the first wait, so it shows the phase Begin was called in.
    Note(Now());
    for (Wait w : waits) {
      switch (w) {
        case Wait::Next:
          co_await NextFrame{};
          break;
        case Wait::End:
          co_await EndOfFrame{};
          break;
        case Wait::ZeroSeconds:
          co_await Seconds{0.0f};
          break;
      }
      Note(Now());
    }
  }
};

struct WaitCase {
  const char* name;
  From from;
  std::vector<Wait> waits;
  Lines expected;  // where the routine began, then where each wait ended
};

class RoutineWaitTest : public testutil::EngineTest,
                        public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesAtItsMoment) {
  const WaitCase& c = GetParam();
  auto* waiter = GameObject::Create("w")->AddComponent<Waiter>();
  waiter->waits = c.waits;
  waiter->from = c.from;
  engine.RunFrame(0.25f);
  if (c.from == From::BetweenFrames) waiter->Begin();
  // Five frames in all: the longest row has three waits from frame 1 and ends in frame 4. By then
  // the finished routine must have been released.
  for (int i = 0; i < 4; ++i) engine.RunFrame(0.25f);
  EXPECT_EQ(Journal(), c.expected);
  EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

using enum Wait;
// NextFrame and Seconds end in the Routines phase of a later frame; EndOfFrame ends in the next
// end-of-frame pass still to begin. So from Update it ends in frame 1, but from inside that pass
// in frame 2. After a NextFrame it ends in the same frame 2 the routine was resumed in.
const WaitCase kWaitCases[] = {
    {"NextFrameFromUpdate", From::Update, {Next}, {"1 Update", "2 Routines"}},
    {"NextFrameEveryFrame",
     From::Update,
     {Next, Next, Next},
     {"1 Update", "2 Routines", "3 Routines", "4 Routines"}},
    {"NextFrameFromStart", From::Start, {Next}, {"1 Start", "2 Routines"}},
    {"NextFrameFromBetweenFrames", From::BetweenFrames, {Next}, {"1 Idle", "2 Routines"}},
    {"ZeroSecondsIsNeverTheSameFrame", From::Update, {ZeroSeconds}, {"1 Update", "2 Routines"}},
    {"EndOfFrameFromUpdateIsThisFrame", From::Update, {End}, {"1 Update", "1 EndOfFrame"}},
    {"EndOfFrameFromStartIsThisFrame", From::Start, {End}, {"1 Start", "1 EndOfFrame"}},
    {"EndOfFrameTwiceIsThisFrameThenTheNext",
     From::Update,
     {End, End},
     {"1 Update", "1 EndOfFrame", "2 EndOfFrame"}},
    {"EndOfFrameFromTheEndOfFrameIsTheNextFrame",
     From::EndOfFrameHook,
     {End},
     {"1 EndOfFrame", "2 EndOfFrame"}},
    {"EndOfFrameFromBetweenFrames", From::BetweenFrames, {End}, {"1 Idle", "2 EndOfFrame"}},
    {"NextFrameThenEndOfFrame",
     From::Update,
     {Next, End},
     {"1 Update", "2 Routines", "2 EndOfFrame"}},
    {"EndOfFrameThenNextFrame",
     From::Update,
     {End, Next},
     {"1 Update", "1 EndOfFrame", "2 Routines"}},
};

INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Seconds ------------------------------------------------------------------------------------

class Sleeper : public Component {
 public:
  float seconds = 0.0f;
  // Zero means not yet, which works because the first frame is number 1.
  uint64_t startedIn = 0;
  uint64_t resumedIn = 0;

  void Update() override {
    if (startedIn == 0) {
      startedIn = Time::frameCount();
      StartRoutine(Sleep());
    }
  }
  Routine Sleep() {
    co_await Seconds{seconds};
    resumedIn = Time::frameCount();
  }
};

struct SecondsCase {
  float dt;
  float seconds;
  uint64_t resumedIn;  // the routine starts in frame 1's Update, at time dt
};

class RoutineSecondsTest : public testutil::EngineTest,
                           public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSecondsTest, ResumesInTheFirstFrameAtOrAfterTheTime) {
  const SecondsCase& c = GetParam();
  auto* sleeper = GameObject::Create("s")->AddComponent<Sleeper>();
  sleeper->seconds = c.seconds;
  // Goes two frames past the expected one, so a slightly late resumption shows as a wrong frame
  // number and not just as 0.
  for (uint64_t frame = 1; frame <= c.resumedIn + 2; ++frame) {
    engine.RunFrame(c.dt);
    if (frame < c.resumedIn) {
      ASSERT_EQ(sleeper->resumedIn, 0u) << "early, in frame " << frame;
    }
  }
  EXPECT_EQ(sleeper->startedIn, 1u);
  EXPECT_EQ(sleeper->resumedIn, c.resumedIn);
}

// The wait counts from time dt. With dt 0.25 and 0.3 s it is due at 0.55: frame 2 is at 0.5, so
// frame 3 resumes it. With dt 0.1 and 0.3 s it is due at 0.4, frame 4. Tenths, thirtieths and
// sixtieths are not exact in binary, and rounding must not push the resumption one frame on.
INSTANTIATE_TEST_SUITE_P(Times, RoutineSecondsTest,
                         ::testing::Values(SecondsCase{0.25f, 0.5f, 3},   // exactly on a frame
                                           SecondsCase{0.25f, 0.3f, 3},   // between frames
                                           SecondsCase{0.25f, 0.1f, 2},   // shorter than a frame
                                           SecondsCase{0.25f, 0.0f, 2},   // never the same frame
                                           SecondsCase{0.25f, -1.0f, 2},  // nor in the past
                                           SecondsCase{0.1f, 0.3f, 4},    // decimal frame times
                                           SecondsCase{0.1f, 1.0f, 11},
                                           SecondsCase{1.0f / 60, 1.0f, 61},
                                           SecondsCase{1.0f / 30, 0.5f, 16}));

// --- stopping -----------------------------------------------------------------------------------

// Counts the frames its routine is resumed in; the routine's frame owns a guard that records when
// it is freed and whether its owner still existed then (locals of a routine may use the owner).
struct LoopCounts {
  int resumes = 0;
  bool freed = false;
  bool ownerAliveWhenFreed = false;
};

class Looper : public Component {
 public:
  // Has to be set before Begin, because the guard writes through it when the routine's frame is
  // freed.
  LoopCounts* counts = nullptr;
  bool stopInside = false;

  struct Guard {
    // A Ref rather than a pointer, so the destructor can ask whether the owner still exists even
    // when it does not.
    Ref<Looper> owner;
    LoopCounts* counts;
    ~Guard() {
      counts->freed = true;
      counts->ownerAliveWhenFreed = static_cast<bool>(owner);
    }
  };

  RoutineId Begin() { return StartRoutine(Loop()); }
  Routine Loop() {
    // Lives in the coroutine's frame. The loop never ends by itself, so the destructor runs only
    // when the routine is freed from outside.
    Guard guard{this, counts};
    while (true) {
      co_await NextFrame{};
      ++counts->resumes;
      if (stopInside) {
        // Stops the routine that is making the call. Its frame cannot be freed under the running
        // code, so it goes on to the co_await and ends there.
        StopAllRoutines();
        Note("after stop");  // the routine runs on to its next wait, and no further
      }
    }
  }
};

// The counts outlive the test's engine, which frees any routine still running when it goes.
LoopCounts& FreshCounts() {
  static LoopCounts counts;
  // One object serves the tests in turn, so each must start from zero.
  counts = {};
  return counts;
}

Looper* AddLooper(GameObject* object, LoopCounts& counts) {
  auto* looper = object->AddComponent<Looper>();
  looper->counts = &counts;
  return looper;
}

struct StopCase {
  const char* name;
  std::function<void(Looper&)> action;  // done between frame 1 and frame 2
  int resumesAfter;                     // resumptions in frames 2 to 4
  bool freed;
};

class RoutineStopTest : public testutil::EngineTest,
                        public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StopsWhenItShould) {
  const StopCase& c = GetParam();
  GameObject* parent = GameObject::Create("parent");
  GameObject* object = GameObject::Create("object");
  object->transform()->SetParent(parent->transform());
  LoopCounts& counts = FreshCounts();
  Looper* looper = AddLooper(object, counts);
  looper->Begin();
  engine.RunFrame(0.25f);
  // Begun before frame 1, the routine is resumed once in that frame; this one is taken off below.
  ASSERT_EQ(counts.resumes, 1);

  c.action(*looper);
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);

  EXPECT_EQ(counts.resumes - 1, c.resumesAfter);
  EXPECT_EQ(counts.freed, c.freed);
  if (counts.freed) {
    EXPECT_TRUE(counts.ownerAliveWhenFreed);
  }
  EXPECT_EQ(engine.liveRoutineCount(), c.freed ? 0u : 1u);
}

// A destroyed owner is still whole until the end of its frame, and so are its routines.
const StopCase kStopCases[] = {
    {"StopAllRoutines", [](Looper& l) { l.StopAllRoutines(); }, 0, true},
    {"StopAllRoutinesFromInside", [](Looper& l) { l.stopInside = true; }, 1, true},
    {"StopRoutineById",
     [](Looper& l) {
       // Clears the first routine away, then stops a second by its id alone. The new one never
       // reaches a frame, so no resumption is added.
       l.StopAllRoutines();
       l.StopRoutine(l.Begin());
     },
     0, true},
    {"ObjectDeactivated", [](Looper& l) { l.gameObject()->SetActive(false); }, 0, true},
    {"ParentDeactivated",
     [](Looper& l) { l.transform()->parent()->gameObject()->SetActive(false); }, 0, true},
    {"DeactivatedAndActivatedAgain",
     [](Looper& l) {
       // Deactivation ends the routine for good; coming back does not restart it.
       l.gameObject()->SetActive(false);
       l.gameObject()->SetActive(true);
     },
     0, true},
    {"ComponentDisabledKeepsItsRoutines", [](Looper& l) { l.SetEnabled(false); }, 3, false},
    {"ObjectDestroyed", [](Looper& l) { Destroy(l.gameObject()); }, 1, true},
    {"ParentDestroyed", [](Looper& l) { Destroy(l.transform()->parent()->gameObject()); }, 1, true},
    {"ComponentDestroyed", [](Looper& l) { Destroy(&l); }, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Ways, RoutineStopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RoutineTest : public testutil::EngineTest {};

TEST_F(RoutineTest, StoppingInsideEndsItAtItsNextWaitAndStopsItsSiblings) {
  LoopCounts& counts = FreshCounts();
  Looper* looper = AddLooper(GameObject::Create("o"), counts);
  looper->Begin();
  looper->Begin();
  looper->stopInside = true;
  for (int i = 0; i < 4; ++i) engine.RunFrame(0.25f);
  // The first routine stops both; the second is not resumed in the same pass.
  EXPECT_EQ(counts.resumes, 1);
  EXPECT_EQ(Journal(), (Lines{"after stop"}));
  EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, OwnerCanStartAgainAfterStopping) {
  LoopCounts& counts = FreshCounts();
  Looper* looper = AddLooper(GameObject::Create("o"), counts);
  looper->Begin();
  engine.RunFrame(0.25f);
  looper->StopAllRoutines();
  engine.RunFrame(0.25f);
  looper->Begin();
  looper->StopAllRoutines();
  // StopAllRoutines reaches only what was begun before it, so this last one lives and adds the 3;
  // the one stopped just above never gets a resumption.
  looper->Begin();
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);
  EXPECT_EQ(counts.resumes, 1 + 3);
  EXPECT_EQ(engine.liveRoutineCount(), 1u);
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
  LoopCounts& counts = FreshCounts();
  Looper* looper = AddLooper(GameObject::Create("o"), counts);
  const RoutineId first = looper->Begin();
  looper->Begin();
  engine.RunFrame(0.25f);
  looper->StopRoutine(first);
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);
  // Both routines share the counter: two resumptions in frame 1, then one in each of three frames
  // from the one left.
  EXPECT_EQ(counts.resumes, 2 + 3);
  EXPECT_EQ(engine.liveRoutineCount(), 1u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefusedWithAnError) {
  GameObject* object = GameObject::Create("Sleeping");
  LoopCounts& counts = FreshCounts();
  Looper* looper = AddLooper(object, counts);
  object->SetActive(false);
  bool ran = false;
  // The captures belong to the lambda object, not to the routine, so body must outlive it. Calling
  // body() only builds the routine; it would first run inside StartRoutine, which refuses here, so
  // ran stays false.
  auto body = [&ran]() -> Routine {
    ran = true;
    co_return;
  };
  const RoutineId id = looper->StartRoutine(body());
  engine.RunFrame(0.25f);

  EXPECT_EQ(id, RoutineId{});
  EXPECT_FALSE(ran);
  EXPECT_EQ(engine.liveRoutineCount(), 0u);
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
  EXPECT_THAT(Log::Entries()[0].text, ::testing::HasSubstr("'Sleeping'"));
  EXPECT_THAT(Log::Entries()[0].text, ::testing::HasSubstr("inactive"));
}

TEST_F(RoutineTest, RoutineThatNeverWaitsRunsToTheEndAtOnce) {
  auto* caller = GameObject::Create("o")->AddComponent<Looper>();
  int steps = 0;
  auto body = [&steps]() -> Routine {
    ++steps;
    co_return;
  };
  caller->StartRoutine(body());
  // Done before any frame: without a wait the body runs through inside StartRoutine.
  EXPECT_EQ(steps, 1);
  engine.RunFrame(0.25f);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

// --- scheduled calls ----------------------------------------------------------------------------

class Caller : public Component {};

struct InvokeCase {
  const char* name;
  float delay;
  std::function<void(Caller&)> between;  // done between frame 1 and frame 2
  std::vector<uint64_t> ranIn;           // frames of dt 0.25 in which the call ran
};

class InvokeTest : public testutil::EngineTest, public ::testing::WithParamInterface<InvokeCase> {};

TEST_P(InvokeTest, RunsOnceAtItsTimeWhileItsOwnerLives) {
  const InvokeCase& c = GetParam();
  auto* caller = GameObject::Create("c")->AddComponent<Caller>();
  std::vector<uint64_t> ranIn;
  // Scheduled at time 0, so 0.5 s falls due in frame 2, where a Seconds wait begun in frame 1's
  // Update takes until frame 3. The list records each run, so a call made twice would show too.
  caller->Invoke("call", c.delay, [&ranIn] { ranIn.push_back(Time::frameCount()); });
  engine.RunFrame(0.25f);
  c.between(*caller);
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.25f);
  EXPECT_EQ(ranIn, c.ranIn);
}

// A destroyed owner silences its call at once: in the two destroy rows the call falls due in frame
// 2, while the owner is still waiting for that frame's end, and is skipped. A routine in the same
// place gets one more resumption. A delay of 0.6 s lies between frames 2 and 3 and runs in 3.
const InvokeCase kInvokeCases[] = {
    {"AtItsTime", 0.5f, [](Caller&) {}, {2}},
    {"BetweenFrames", 0.6f, [](Caller&) {}, {3}},
    {"NoDelay", 0.0f, [](Caller&) {}, {1}},
    {"OwnerDestroyed", 0.5f, [](Caller& c) { Destroy(&c); }, {}},
    {"OwnerObjectDestroyed", 0.5f, [](Caller& c) { Destroy(c.gameObject()); }, {}},
    {"Cancelled", 0.5f, [](Caller& c) { c.CancelInvoke("call"); }, {}},
    {"OtherNameCancelled", 0.5f, [](Caller& c) { c.CancelInvoke("other"); }, {2}},
};

INSTANTIATE_TEST_SUITE_P(Cases, InvokeTest, ::testing::ValuesIn(kInvokeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ScheduledCallTest : public testutil::EngineTest {};

// A call that schedules itself again with no delay is a once-a-frame tick, not a loop that
// never lets the frame end.
TEST_F(ScheduledCallTest, CallScheduledFromACallWaitsForTheNextFrame) {
  auto* caller = GameObject::Create("c")->AddComponent<Caller>();
  std::vector<uint64_t> ranIn;
  std::function<void()> tick = [&] {
    ranIn.push_back(Time::frameCount());
    // The cap is there for failure: if the new call ran in the same frame, the list would reach 50
    // entries and fail the comparison instead of hanging.
    if (ranIn.size() < 50) caller->Invoke("tick", 0.0f, tick);
  };
  caller->Invoke("tick", 0.0f, tick);
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);
  EXPECT_EQ(ranIn, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(ScheduledCallTest, OwnerDestroyedEarlierInTheSameFrameSkipsTheCall) {
  GameObject* object = GameObject::Create("c");
  auto* caller = object->AddComponent<Caller>();
  bool ran = false;
  // Due in frame 1, but only after that frame's Updates, so the killer comes first. In frame 2 the
  // killer's Ref is empty and Destroy is given null.
  caller->Invoke("call", 0.25f, [&ran] { ran = true; });
  testutil::AddRecorder(GameObject::Create("killer"), "k")->onUpdate =
      [target = Ref<GameObject>(object)](auto&) { Destroy(target.get()); };
  engine.RunFrame(0.25f);
  engine.RunFrame(0.25f);
  EXPECT_FALSE(ran);
}

// --- dormant routines
// -----------------------------------------------------------------------------

// A routine that sleeps until woken, then notes the moment and its name at each end of frame;
// `Waker` wakes a sleeper from its own end-of-frame routine, as a tornado's scan captures a prop.
class Dozer : public Component {
 public:
  std::string label;
  bool awake = false;
  void Begin() { StartRoutine(Run()); }
  Routine Run() {
    for (;;) {
      // Checked on each round: if the flag were not set as well, a wake would bring one note and
      // the routine would sleep again.
      if (!awake) co_await Dormant{};
      Note(label + " " + Now());
      co_await EndOfFrame{};
    }
  }
};

class Waker : public Component {
 public:
  Dozer* target = nullptr;
  uint64_t atFrame = 2;
  void Begin() { StartRoutine(Run()); }
  Routine Run() {
    for (;;) {
      if (Time::frameCount() == atFrame && target != nullptr) {
        target->awake = true;
        // Only makes the sleeper due; the end-of-frame pass resumes it, at the place its start
        // gave it.
        target->WakeRoutines();
      }
      co_await EndOfFrame{};
    }
  }
};

struct WakeCase {
  const char* name;
  bool sleeperFirst;  // started before the waker's routine
  Lines expected;
};

class RoutineWakeTest : public testutil::EngineTest,
                        public ::testing::WithParamInterface<WakeCase> {};

TEST_P(RoutineWakeTest, ResumesAtItsPlaceInTheEndOfFrameOrder) {
  const WakeCase& c = GetParam();
  GameObject* o = GameObject::Create("o");
  auto* sleeper = o->AddComponent<Dozer>();
  sleeper->label = "woken";
  auto* waker = o->AddComponent<Waker>();
  waker->target = sleeper;
  // Start order fixes the place in the walk. A sleeper started after the waker is still to come in
  // frame 2 and notes it; one started before has been passed and first notes frame 3.
  if (c.sleeperFirst) sleeper->Begin();
  waker->Begin();
  if (!c.sleeperFirst) sleeper->Begin();
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);
  EXPECT_EQ(Journal(), c.expected);
  EXPECT_EQ(engine.liveRoutineCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Order, RoutineWakeTest,
    ::testing::Values(
        // Its place in frame 2's walk is behind the waker: it waits for frame 3, as an
        // end-of-frame routine that had already had its turn would.
        WakeCase{"StartedBeforeTheWaker", true, {"woken 3 EndOfFrame"}},
        WakeCase{"StartedAfterTheWaker", false, {"woken 2 EndOfFrame", "woken 3 EndOfFrame"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, SleepersCostNoResumptionAndStopOrDieLikeAnyRoutine) {
  std::vector<Dozer*> sleepers;
  for (int i = 0; i < 3; ++i) {
    auto* s = GameObject::Create("s" + std::to_string(i))->AddComponent<Dozer>();
    s->label = "s" + std::to_string(i);
    s->Begin();
    sleepers.push_back(s);
  }
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(engine.liveRoutineCount(), 3u);

  sleepers[0]->StopAllRoutines();      // stopped while asleep
  Destroy(sleepers[1]->gameObject());  // destroyed while asleep
  sleepers[0]->awake = true;
  sleepers[0]->WakeRoutines();  // nothing left to wake
  sleepers[2]->awake = true;
  sleepers[2]->WakeRoutines();  // woken between frames: the next frame's end
  engine.RunFrame(0.25f);
  // Only s2 is left: awake, it runs at the end of frame 4, the first frame after the wake.
  EXPECT_EQ(Journal(), (Lines{"s2 4 EndOfFrame"}));
  EXPECT_EQ(engine.liveRoutineCount(), 1u);
}

}  // namespace
}  // namespace squall
