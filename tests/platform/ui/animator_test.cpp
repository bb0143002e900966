/*
 * Drives a panel's Animator through its Show and Hide triggers and checks scale, alpha, active
 * state and the two finish events at chosen moments. Each test builds its own PanelScene, fires a
 * trigger, then steps the engine in fixed 0.05 s frames, so it can stop inside a 0.25 s tween as
 * well as after it. Counters fed by the animator's listeners show whether an event came too early,
 * twice or not at all.
 */
#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/ui/animator.h"
#include "ui_fixture.h"

namespace squall {
namespace {

using testing::Box;
using testing::UiFixture;

// Members are initialised in the order written, so ui has to stay first: the canvas, panel and
// animator are built from it in turn. The listeners hold this, so a scene must stay where it was
// built and not be copied.
struct PanelScene {
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  Image* panel = ui.MakeImage("Panel", canvas, Box({640, 360}, {400, 300}));
  Animator* animator = panel->gameObject()->AddComponent<Animator>();
  int shown = 0, hidden = 0;
  PanelScene() {
    animator->showFinished.AddListener([this] { ++shown; });
    animator->hideFinished.AddListener([this] { ++hidden; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ui.engine.RunFrame(0.05f);
  }
};

TEST(AnimatorTest, ShowActivatesAndTweensFromTheScaleItWasGiven) {
  PanelScene s;
  GameObject* panel = s.panel->gameObject();
  panel->SetActive(false);
  // How a panel is opened: squashed, switched on, then told to show.
  panel->transform()->SetLocalScale({1.6f, 0.5f, 1.0f});
  s.animator->SetTrigger("Show");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(s.animator->state(), Animator::State::Showing);
  EXPECT_EQ(s.animator->alpha(), 0.0f);

  s.Frames(2);  // 0.1 s of 0.25 s
  const glm::vec3 mid = panel->transform()->localScale();
  EXPECT_GT(mid.x, 1.0f);
  EXPECT_LT(mid.x, 1.6f);
  EXPECT_GT(mid.y, 0.5f);
  EXPECT_LT(mid.y, 1.0f);
  EXPECT_GT(s.animator->alpha(), 0.0f);
  EXPECT_LT(s.animator->alpha(), 1.0f);
  EXPECT_EQ(s.shown, 0);

  // Six frames in total make 0.3 s, past the 0.25 s end, so scale and alpha must stop exactly at 1
  // and not run on.
  s.Frames(4);
  EXPECT_EQ(panel->transform()->localScale(), glm::vec3(1.0f));
  EXPECT_EQ(s.animator->alpha(), 1.0f);
  EXPECT_EQ(s.animator->state(), Animator::State::Shown);
  EXPECT_EQ(s.shown, 1);
}

TEST(AnimatorTest, HideFadesOutThenDeactivatesAndRaisesItsEvent) {
  struct Case {
    bool deactivateOnHide;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.deactivateOnHide);
    PanelScene s;
    s.animator->deactivateOnHide = c.deactivateOnHide;
    s.animator->SetTrigger("Hide");
    s.Frames(2);
    EXPECT_TRUE(s.panel->gameObject()->activeSelf());
    EXPECT_EQ(s.hidden, 0);
    // Two frames (0.1 s) were too few to finish; these three bring the total to the full 0.25 s.
    s.Frames(3);
    EXPECT_EQ(s.animator->state(), Animator::State::Hidden);
    EXPECT_EQ(s.animator->alpha(), 0.0f);
    EXPECT_EQ(s.panel->gameObject()->activeSelf(), !c.deactivateOnHide);
    EXPECT_EQ(s.panel->transform()->localScale(), s.animator->hiddenScale);
    EXPECT_EQ(s.hidden, 1);
  }
}

TEST(AnimatorTest, HideOnAHiddenPanelAndUnknownTriggersChangeNothing) {
  PanelScene s;
  s.panel->gameObject()->SetActive(false);
  s.animator->SetTrigger("Hide");
  EXPECT_FALSE(s.panel->gameObject()->activeSelf());
  s.animator->SetTrigger("Spin");
  EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                            "Animator on Canvas/Panel: unknown trigger 'Spin' (Show, Hide)"));
  // Ten frames are 0.5 s, twice the length of a tween, so an event raised late would still be
  // counted.
  s.Frames(10);
  EXPECT_EQ(s.hidden, 0);
  EXPECT_EQ(s.shown, 0);
}

TEST(AnimatorTest, ShowDuringHideTurnsBackWithoutAFlash) {
  PanelScene s;
  s.animator->SetTrigger("Hide");
  s.Frames(2);
  const float faded = s.animator->alpha();
  ASSERT_LT(faded, 1.0f);
  s.animator->SetTrigger("Show");
  EXPECT_EQ(s.animator->alpha(), faded);  // picks up from where the fade was
  // These six frames also outlast what was left of the hide, so hidden staying 0 shows that the
  // Show cancelled it.
  s.Frames(6);
  EXPECT_EQ(s.animator->state(), Animator::State::Shown);
  EXPECT_EQ(s.hidden, 0);
  EXPECT_TRUE(s.panel->gameObject()->activeSelf());
}

}  // namespace
}  // namespace squall
