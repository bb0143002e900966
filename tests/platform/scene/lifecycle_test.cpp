/*
 * Runs small scenes through real engine frames and checks which hooks arrive, in what order, and
 * when destroyed objects really go. Most cases are table rows: a script builds objects with
 * recorders, and the shared journal they write must equal the row's list. The later fixtures look
 * at what a pending destruction leaves usable, at the order between component types, and at the
 * time measured for a frame phase. Activation and enabling send their hooks at once, while
 * destruction waits for the end of the frame.
 */
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/fields.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "tests/platform/scene/hook_recorder.h"

namespace squall {
namespace {

using testutil::AddRecorder;
using testutil::Journal;
using testutil::Note;
using testutil::Recorder;
using Lines = std::vector<std::string>;

// Each case drives a small scene through real frames and lists every hook in the order it must
// arrive. "#n" marks the start of frame n.
struct LifecycleCase {
  const char* name;
  std::function<void(testutil::EngineTest&)> script;
  Lines expected;
};

class LifecycleTest : public testutil::EngineTest,
                      public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, HooksArriveInOrder) {
  GetParam().script(*this);
  EXPECT_EQ(Journal(), GetParam().expected);
}

// Runs the first frame and notes how many objects the scene still holds.
void Frame1AndCount() {
  // RunFrame writes no mark of its own, so "#1" is written by hand; it is only right when no frame
  // has run yet.
  Note("#1");
  Engine::Current()->RunFrame(0.25f);
  Note("objects=" + std::to_string(Engine::Current()->scene().objects().size()));
}

// Moves the child under its parent before the caller adds a component. Under an inactive parent
// that order matters: a recorder added after the move hears no Awake until the parent is
// activated.
GameObject* ChildOf(GameObject* parent, const char* name) {
  GameObject* child = GameObject::Create(name);
  child->transform()->SetParent(parent->transform());
  return child;
}

const LifecycleCase kLifecycleCases[] = {
    {"CreatedAtRunTime",
     [](auto& t) {
       // AddComponent runs Awake and OnEnable on the spot, hence before "#1". Start comes once, in
       // the first frame, ahead of the first Update.
       AddRecorder(GameObject::Create("a"), "a");
       t.Frame();
       t.Frame();
     },
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "a.Update", "a.OnEndOfFrame", "#2", "a.Update",
      "a.OnEndOfFrame"}},

    {"CreatedInsideInactiveParentThenActivated",
     [](auto& t) {
       GameObject* parent = GameObject::Create("p");
       // Nothing added below an inactive object wakes, so frame 1 is a bare mark. Activation then
       // goes from parent to child, each Awake followed by its own OnEnable, while in frame 2 both
       // Starts come before either Update.
       parent->SetActive(false);
       AddRecorder(parent, "p");
       AddRecorder(ChildOf(parent, "c"), "c");
       t.Frame();
       Note("activate");
       parent->SetActive(true);
       t.Frame();
     },
     {"#1", "activate", "p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "#2", "p.Start",
      "c.Start", "p.Update", "c.Update", "p.OnEndOfFrame", "c.OnEndOfFrame"}},

    {"ComponentDisabledAndEnabledAgain",
     [](auto& t) {
       Recorder* r = AddRecorder(GameObject::Create("a"), "a");
       t.Frame();
       // Takes effect at once, so OnDisable stands before "#2". Enabling again brings OnEnable but
       // no second Awake or Start.
       r->SetEnabled(false);
       t.Frame();
       r->SetEnabled(true);
       t.Frame();
     },
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "a.Update", "a.OnEndOfFrame", "a.OnDisable", "#2",
      "a.OnEnable", "#3", "a.Update", "a.OnEndOfFrame"}},

    {"DisabledBeforeItsFirstFrameStartsWhenEnabled",
     [](auto& t) {
       Recorder* r = AddRecorder(GameObject::Create("a"), "a");
       // Awake has already run but Start has not: it is owed until the first frame in which the
       // component is enabled, here frame 2.
       r->SetEnabled(false);
       t.Frame();
       r->SetEnabled(true);
       t.Frame();
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "#1", "a.OnEnable", "#2", "a.Start", "a.Update",
      "a.OnEndOfFrame"}},

    {"DisabledComponentOnActivatedObjectIsAwokenButNotEnabled",
     [](auto& t) {
       GameObject* o = GameObject::Create("a");
       o->SetActive(false);
       // Switched off before it ever woke, so there is no OnEnable to undo and no OnDisable is
       // written. Activating the object gives it Awake alone.
       AddRecorder(o, "a")->SetEnabled(false);
       o->SetActive(true);
       t.Frame();
       o->GetComponent<Recorder>()->SetEnabled(true);
       t.Frame();
     },
     {"a.Awake", "#1", "a.OnEnable", "#2", "a.Start", "a.Update", "a.OnEndOfFrame"}},

    {"ParentDeactivatedChildrenFollowButKeepTheirOwnFlag",
     [](auto& t) {
       GameObject* parent = GameObject::Create("p");
       AddRecorder(parent, "p");
       GameObject* child = ChildOf(parent, "c");
       AddRecorder(child, "c");
       GameObject* off = ChildOf(parent, "off");
       AddRecorder(off, "off");
       // Off by its own flag before frame 1, so it hears OnDisable here and nothing afterwards:
       // the parent going off and on neither disables it twice nor brings it back.
       off->SetActive(false);
       t.Frame();
       parent->SetActive(false);
       // The child's own flag stays 1 while the one that counts its ancestors drops to 0, which
       // lets it return with the parent.
       Note(std::string("c.activeSelf=") + (child->activeSelf() ? "1" : "0") +
            " c.activeInHierarchy=" + (child->activeInHierarchy() ? "1" : "0"));
       t.Frame();
       parent->SetActive(true);
       t.Frame();
     },
     {"p.Awake",
      "p.OnEnable",
      "c.Awake",
      "c.OnEnable",
      "off.Awake",
      "off.OnEnable",
      "off.OnDisable",
      "#1",
      "p.Start",
      "c.Start",
      "p.Update",
      "c.Update",
      "p.OnEndOfFrame",
      "c.OnEndOfFrame",
      "p.OnDisable",
      "c.OnDisable",
      "c.activeSelf=1 c.activeInHierarchy=0",
      "#2",
      "p.OnEnable",
      "c.OnEnable",
      "#3",
      "p.Update",
      "c.Update",
      "p.OnEndOfFrame",
      "c.OnEndOfFrame"}},

    {"DestroyedParentTakesItsChildrenAtTheEndOfTheFrame",
     [](auto& t) {
       GameObject* parent = GameObject::Create("p");
       AddRecorder(parent, "p")->onUpdate = [](Recorder& r) {
         // Waits for frame 2 so that frame 1 shows a full round first. Once marked, the tree gets
         // no further Update or OnEndOfFrame, so c and g are silent in frame 2 until teardown,
         // where OnDisable goes down from p to g and OnDestroy comes back up.
         if (Time::frameCount() == 2) Destroy(r.gameObject());
       };
       GameObject* child = ChildOf(parent, "c");
       AddRecorder(child, "c");
       AddRecorder(ChildOf(child, "g"), "g");
       t.Frame();
       t.Frame();
       t.Frame();
     },
     {"p.Awake",        "p.OnEnable",  "c.Awake",     "c.OnEnable",     "g.Awake",
      "g.OnEnable",     "#1",          "p.Start",     "c.Start",        "g.Start",
      "p.Update",       "c.Update",    "g.Update",    "p.OnEndOfFrame", "c.OnEndOfFrame",
      "g.OnEndOfFrame", "#2",          "p.Update",    "p.OnDisable",    "c.OnDisable",
      "g.OnDisable",    "g.OnDestroy", "c.OnDestroy", "p.OnDestroy",    "#3"}},

    {"DestroyedComponentLeavesItsObject",
     [](auto& t) {
       GameObject* o = GameObject::Create("o");
       Recorder* a = AddRecorder(o, "a");
       AddRecorder(o, "b");
       t.Frame();
       // Called between frames, so the component waits through frame 2 without an Update and is
       // torn down at its end. The lookup afterwards finds b, the recorder that is left.
       Destroy(a);
       t.Frame();
       Note(o->GetComponent<Recorder>()->label);
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "#1", "a.Start", "b.Start", "a.Update",
      "b.Update", "a.OnEndOfFrame", "b.OnEndOfFrame", "#2", "b.Update", "b.OnEndOfFrame",
      "a.OnDisable", "a.OnDestroy", "b"}},

    {"DestroyFromOnDestroyHappensInTheSameFrame",
     [](auto& t) {
       GameObject* other = GameObject::Create("b");
       AddRecorder(other, "b");
       GameObject* first = GameObject::Create("a");
       // This Destroy comes while the frame is already tearing down and must still be served in
       // it, so b has its normal frame 2 and is gone before the next one.
       AddRecorder(first, "a")->onDestroy = [other](Recorder&) { Destroy(other); };
       t.Frame();
       Destroy(first);
       t.Frame();
       Note(GameObject::Find("b") == nullptr ? "b gone" : "b still there");
     },
     {"b.Awake", "b.OnEnable", "a.Awake", "a.OnEnable", "#1", "b.Start", "a.Start", "b.Update",
      "a.Update", "b.OnEndOfFrame", "a.OnEndOfFrame", "#2", "b.Update", "b.OnEndOfFrame",
      "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy", "b gone"}},

    {"ComponentWhoseOnDestroyDestroysItsObjectHearsItOnce",
     [](auto& t) {
       GameObject* o = GameObject::Create("o");
       Recorder* a = AddRecorder(o, "a");
       // The object is destroyed from the hook of a component that is already going. Its teardown
       // must pass over a and reach only b, or a.OnDestroy would appear twice.
       a->onDestroy = [](Recorder& r) { Destroy(r.gameObject()); };
       AddRecorder(o, "b");
       t.Frame();
       Destroy(a);
       t.Frame();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "#1", "a.Start", "b.Start", "a.Update",
      "b.Update", "a.OnEndOfFrame", "b.OnEndOfFrame", "#2", "b.Update", "b.OnEndOfFrame",
      "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}},

    {"AddedDuringStartStartsInTheSameFrame",
     [](auto& t) {
       AddRecorder(GameObject::Create("o"), "a")->onStart = [](Recorder& r) {
         // Added while Starts are still being run, so b joins the same pass and its Start precedes
         // a.Update.
         AddRecorder(r.gameObject(), "b");
       };
       t.Frame();
       t.Frame();
     },
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "b.Awake", "b.OnEnable", "b.Start", "a.Update",
      "b.Update", "a.OnEndOfFrame", "b.OnEndOfFrame", "#2", "a.Update", "b.Update",
      "a.OnEndOfFrame", "b.OnEndOfFrame"}},

    {"AddedDuringUpdateStartsNextFrame",
     [](auto& t) {
       AddRecorder(GameObject::Create("o"), "a")->onUpdate = [](Recorder& r) {
         // The Start pass of frame 1 is over by now: b wakes at once but gets no Update or
         // OnEndOfFrame before its Start in frame 2. The frame check keeps a from adding another b
         // later.
         if (Time::frameCount() == 1) AddRecorder(r.gameObject(), "b");
       };
       t.Frame();
       t.Frame();
     },
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "a.Update", "b.Awake", "b.OnEnable",
      "a.OnEndOfFrame", "#2", "b.Start", "a.Update", "b.Update", "a.OnEndOfFrame",
      "b.OnEndOfFrame"}},

    {"DeactivatedDuringUpdateSkipsTheRestOfTheFrame",
     [](auto& t) {
       GameObject* later = GameObject::Create("b");
       AddRecorder(GameObject::Create("a"), "a")->onUpdate = [later](Recorder&) {
         if (Time::frameCount() == 2) later->SetActive(false);
       };
       // Added after a's recorder although its object was created first. Updates follow the order
       // of the components, so a can switch b off before b's turn in frame 2.
       AddRecorder(later, "b");
       t.Frame();
       t.Frame();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "#1", "a.Start", "b.Start", "a.Update",
      "b.Update", "a.OnEndOfFrame", "b.OnEndOfFrame", "#2", "a.Update", "b.OnDisable",
      "a.OnEndOfFrame"}},

    // Teardown walks the children as they were when it began, whatever the hooks change: each
    // one hears OnDisable and OnDestroy exactly once.
    {"ChildLeavingItsParentDuringTeardownStillGoesOnce",
     [](auto&) {
       GameObject* parent = GameObject::Create("p");
       AddRecorder(parent, "p");
       AddRecorder(ChildOf(parent, "a"), "a")->onDisable = [](Recorder& r) {
         // Takes a out of the child list that teardown is going through. Walking the live list
         // could skip b, and a, now without a parent, could be left behind; objects=0 rules out
         // both.
         r.transform()->SetParent(nullptr);
       };
       AddRecorder(ChildOf(parent, "b"), "b");
       AddRecorder(ChildOf(parent, "c"), "c");
       Destroy(parent);
       Frame1AndCount();
     },
     {"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake",
      "c.OnEnable", "#1", "p.OnDisable", "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy",
      "c.OnDisable", "c.OnDestroy", "p.OnDestroy", "objects=0"}},

    {"ChildMovedUnderALiveObjectDuringTeardownStillGoes",
     [](auto&) {
       GameObject* keeper = GameObject::Create("k");
       GameObject* parent = GameObject::Create("p");
       AddRecorder(ChildOf(parent, "a"), "a")->onDisable = [keeper](Recorder& r) {
         // The new parent is not being destroyed, yet a still goes with the old one, and the
         // keeper must not be left holding a dead child.
         r.transform()->SetParent(keeper->transform());
       };
       AddRecorder(ChildOf(parent, "b"), "b");
       Destroy(parent);
       Frame1AndCount();
       Note("k.children=" + std::to_string(keeper->transform()->childCount()));
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "#1", "a.OnDisable", "a.OnDestroy",
      "b.OnDisable", "b.OnDestroy", "objects=1", "k.children=0"}},

    {"SiblingDeactivatedDuringTeardownHearsEachHookOnce",
     [](auto&) {
       GameObject* parent = GameObject::Create("p");
       GameObject* b = nullptr;
       Recorder* a = AddRecorder(ChildOf(parent, "a"), "a");
       b = ChildOf(parent, "b");
       AddRecorder(b, "b");
       // Sends b its OnDisable from within a's, before teardown has come to b. When it does, b is
       // already disabled and hears only OnDestroy.
       a->onDisable = [b](Recorder&) { b->SetActive(false); };
       Destroy(parent);
       Frame1AndCount();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "#1", "a.OnDisable", "b.OnDisable",
      "a.OnDestroy", "b.OnDestroy", "objects=0"}},

    {"ChildDestroyingAnotherObjectDuringTeardownTakesItInTheSameFrame",
     [](auto&) {
       GameObject* other = GameObject::Create("o");
       AddRecorder(other, "o");
       GameObject* parent = GameObject::Create("p");
       // Nothing marks o until teardown has begun, so it gets its full frame 1 first and then goes
       // after a.
       AddRecorder(ChildOf(parent, "a"), "a")->onDisable = [other](Recorder&) { Destroy(other); };
       Destroy(parent);
       Frame1AndCount();
     },
     {"o.Awake", "o.OnEnable", "a.Awake", "a.OnEnable", "#1", "o.Start", "o.Update",
      "o.OnEndOfFrame", "a.OnDisable", "a.OnDestroy", "o.OnDisable", "o.OnDestroy", "objects=0"}},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Scenarios, LifecycleTest, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- destruction during a frame ----------------------------------------------------------------

class DestroyDuringFrameTest : public testutil::EngineTest {};

TEST_F(DestroyDuringFrameTest, ObjectStaysUsableUntilTheEndOfTheFrame) {
  GameObject* victim = GameObject::Create("victim");
  victim->transform()->SetLocalPosition({1, 2, 3});
  Recorder* self = AddRecorder(victim, "v");
  Ref<GameObject> ref = victim;
  Ref<Recorder> componentRef = self;
  self->onUpdate = [](Recorder& r) {
    Destroy(r.gameObject());
    // Still whole for the rest of this frame.
    EXPECT_EQ(r.gameObject()->name(), "victim");
    EXPECT_EQ(r.transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(r.gameObject()->GetComponent<Recorder>(), &r);
    EXPECT_TRUE(r.gameObject()->destroyPending());
  };
  GameObject* watcher = GameObject::Create("watcher");
  bool sawItAtEndOfFrame = false;
  // A second object has to look, because the victim gets no OnEndOfFrame once it is marked. These
  // hooks run before teardown, so both refs still lead to the object and its y of 2.
  AddRecorder(watcher, "w")->onEndOfFrame = [&](Recorder&) {
    sawItAtEndOfFrame = ref && componentRef && ref->transform()->position().y == 2.0f;
  };

  engine.RunFrame(0.25f);

  EXPECT_TRUE(sawItAtEndOfFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  EXPECT_EQ(engine.scene().objects().size(), 1u);
}

TEST_F(DestroyDuringFrameTest, DestroyedObjectIsNoLongerFoundWhileItWaits) {
  GameObject* o = GameObject::Create("gone");
  o->SetTag("Enemy");
  o->AddComponent<Recorder>();
  // Lookups by name, tag and type pass over a marked object from this moment, without a frame
  // having run.
  Destroy(o);
  EXPECT_EQ(GameObject::Find("gone"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

// --- execution order ----------------------------------------------------------------------------

template <int Tag>
class OrderedRecorder : public Recorder {};
using Early = OrderedRecorder<0>;
using Middle = OrderedRecorder<1>;
using Late = OrderedRecorder<2>;

// Gives three recorder types an order number each before any of them is added. They are
// instantiations of one template, and so distinct types with the same behaviour.
class ExecutionOrderTest : public testutil::EngineTest {
 protected:
  ExecutionOrderTest() {
    RegisterComponent<Early>("OrderEarly", -10);
    RegisterComponent<Middle>("OrderMiddle", 0);
    RegisterComponent<Late>("OrderLate", 10);
  }

  // Only the Start and Update lines, which the order governs.
  static Lines Steps() {
    Lines out;
    for (const std::string& line : Journal()) {
      // Awake and OnEnable are left out because they come as soon as a recorder is added, whatever
      // its type's order.
      if (line[0] == '#' || line.ends_with(".Start") || line.ends_with(".Update")) {
        out.push_back(line);
      }
    }
    return out;
  }
};

TEST_F(ExecutionOrderTest, TypeOrderFirstThenCreationOrder) {
  // The type with the highest number is added first, so plain creation order would fail. Sorting
  // is by component, not by object: early1 and late2 share an object, yet mid1 and late1 run
  // between them.
  AddRecorder<Late>(GameObject::Create("1"), "late1");
  AddRecorder<Middle>(GameObject::Create("2"), "mid1");
  GameObject* shared = GameObject::Create("3");
  AddRecorder<Early>(shared, "early1");
  AddRecorder<Late>(shared, "late2");
  AddRecorder<Early>(GameObject::Create("4"), "early2");
  Frame();
  // Joining later, it still takes its type's place.
  AddRecorder<Early>(GameObject::Create("5"), "early3");
  AddRecorder<Middle>(GameObject::Create("6"), "mid2");
  Frame();

  EXPECT_EQ(Steps(), (Lines{"#1",
                            "early1.Start",
                            "early2.Start",
                            "mid1.Start",
                            "late1.Start",
                            "late2.Start",
                            "early1.Update",
                            "early2.Update",
                            "mid1.Update",
                            "late1.Update",
                            "late2.Update",
                            "#2",
                            "early3.Start",
                            "mid2.Start",
                            "early1.Update",
                            "early2.Update",
                            "early3.Update",
                            "mid1.Update",
                            "mid2.Update",
                            "late1.Update",
                            "late2.Update"}));
}

// --- frame phase times ----------------------------------------------------------------------

class SlowUpdate : public Component {
 public:
  // sleep_for blocks for at least the time given, so lower bounds on the measured time hold on a
  // slow machine too. It may overrun, so an upper bound in milliseconds would not be reliable.
  void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }
};

class FrameStatsTest : public testutil::EngineTest {};

// The time a slow every-frame step takes lands in the updates phase.
TEST_F(FrameStatsTest, TheSlowPhaseCarriesTheTime) {
  GameObject::Create("slow")->AddComponent<SlowUpdate>();
  engine.RunFrame(0.25f);
  engine.RunFrame(0.25f);
  const FrameStats& stats = engine.frameStats();
  EXPECT_EQ(stats.frames, 2u);
  const size_t updates = 3;
  // The index is written out by hand, so the name is checked first: if the phases are reordered,
  // the test stops here instead of judging another phase.
  ASSERT_EQ(FrameStats::kPhaseNames[updates], "updates");
  EXPECT_GE(stats.lastMs[updates], 3.0);
  // Two frames of at least 3 ms give 6 in total and a mean of 3.
  EXPECT_GE(stats.totalMs[updates], 6.0);
  EXPECT_GE(stats.maxMs[updates], stats.lastMs[updates]);
  EXPECT_GE(stats.MeanMs(updates), 3.0);
  for (size_t i = 0; i < FrameStats::kPhases; ++i) {
    EXPECT_GE(stats.lastMs[i], 0.0) << FrameStats::kPhaseNames[i];
    EXPECT_LE(stats.lastMs[i], stats.maxMs[i]) << FrameStats::kPhaseNames[i];
  }
}

}  // namespace
}  // namespace squall
