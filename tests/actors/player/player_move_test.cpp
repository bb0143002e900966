/*
 * Checks the steering chain: a pointer position becomes a deflection from the centre of the
 * joystick's background, an axis at rest falls back on the keyboard, and the mover turns the
 * result into velocity. Pointer events are handed straight to the joystick, while keys are faked
 * with static Input overrides, which the tests that set them reset at the end. The movement tests
 * put a game manager and a joystick in place and run a frame before they add the mover.
 */
#include "actors/player_move.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "actors/joystic_controller.h"
#include "platform/device/screen.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/core/match_fixture.h"

namespace squall {
namespace {

using match::kDt;
using match::Match;

// A joystick whose 200 x 200 background has its pivot at the lower-right corner, on a canvas
// drawn at scale 1 (or the scale a 1920 x 1080 reference gives on the 1280 x 720 screen).
JoysticController* AddJoystick(glm::vec2 reference = {1280.0f, 720.0f}) {
  Screen::SetSize(1280, 720);
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>()->referenceResolution = reference;
  GameObject* area = Match::Child(canvasObject, "Joystick");
  area->AddComponent<RectTransform>();
  GameObject* background = Match::Child(area, "Background");
  RectTransform* rect = background->AddComponent<RectTransform>();
  rect->pivot = {1.0f, 0.0f};
  rect->sizeDelta = {200.0f, 200.0f};
  Image* image = background->AddComponent<Image>();
  JoysticController* joystick = area->AddComponent<JoysticController>();
  joystick->ImgBg = image;
  return joystick;
}

// A drag to the point `local` pivot units away from the background's pivot.
void DragTo(JoysticController* joystick, glm::vec2 local) {
  // The pivot is read afresh on each call, because a press moves the background; a remembered
  // point would put the drag off by the distance moved.
  const glm::vec3 pivot = joystick->ImgBg->rectTransform()->position();
  PointerEventData e;
  e.position = glm::vec2(pivot) + local;
  joystick->OnDrag(e);
}

struct DragCase {
  glm::vec2 local;
  glm::vec3 expected;
};

TEST(Joystick, DragMapsTheBackgroundOntoAUnitDisc) {
  const float half = std::sqrt(0.5f);
  const float over = 1.0f / std::sqrt(0.9f * 0.9f + 0.5f * 0.5f);
  // Measured from the centre at (-100, 100) and divided by the half size 100, (-10, 50) gives
  // (0.9, -0.5), whose length is about 1.03, so it is scaled back to 1. Screen y becomes z. The
  // limit applies to the length rather than to each axis, so the pivot corner gives (0.71, -0.71)
  // and not (1, -1).
  const DragCase cases[] = {
      {{-100, 100}, {0, 0, 0}},         // the rect's centre is the rest point
      {{-50, 100}, {0.5f, 0, 0}},       // shorter than 1: passed on unchanged
      {{-100, 200}, {0, 0, 1}},         // exactly 1: not rescaled
      {{0, 0}, {half, 0, -half}},       // the pivot corner
      {{-200, 200}, {-half, 0, half}},  // the opposite corner
      {{-10, 50}, {0.9f * over, 0, -0.5f * over}},
      {{300, -400}, glm::normalize(glm::vec3(4, 0, -5))},  // far outside the rect
  };
  Match m;
  JoysticController* joystick = AddJoystick();
  m.Frames(1);
  for (const DragCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y);
    DragTo(joystick, c.local);
    const glm::vec3 v = joystick->InputVector();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
    // A deflection that reaches the rim must have length 1 itself, as two components each within
    // tolerance could still add up to slightly more.
    if (glm::length(c.expected) > 0.99f) {
      EXPECT_FLOAT_EQ(glm::length(v), 1.0f);
    }
  }
}

TEST(Joystick, PressCentresTheBackgroundOnTheTouchAndReleaseRests) {
  Match m;
  JoysticController* joystick = AddJoystick();
  m.Frames(1);
  PointerEventData press;
  press.position = {300.0f, 200.0f};
  joystick->OnPointerDown(press);
  // The lower-right pivot sits half the background right of and below the finger.
  const glm::vec3 pivot = joystick->ImgBg->rectTransform()->position();
  EXPECT_NEAR(pivot.x, 400.0f, 1e-3f);
  EXPECT_NEAR(pivot.y, 100.0f, 1e-3f);
  EXPECT_EQ(joystick->InputVector(), glm::vec3(0.0f));
  EXPECT_TRUE(joystick->Held());
  joystick->OnDrag(press);  // on the very point touched: still at rest
  EXPECT_NEAR(glm::length(joystick->InputVector()), 0.0f, 1e-5f);
  DragTo(joystick, {-20, 120});
  EXPECT_NE(joystick->InputVector(), glm::vec3(0.0f));
  joystick->OnPointerUp(press);
  EXPECT_EQ(joystick->InputVector(), glm::vec3(0.0f));
  EXPECT_FALSE(joystick->Held());
  // The release does not send the background home; it stays centred on the last touch.
  EXPECT_EQ(joystick->ImgBg->rectTransform()->position(), pivot);
}

struct FallbackCase {
  const char* name;
  glm::vec2 drag;  // pivot units; (-100, 100) is rest
  float keyH, keyV;
  float h, v;
};

TEST(Joystick, EachAxisAtRestFallsBackOnTheKeyboard) {
  const FallbackCase cases[] = {
      {"forward drag, sideways keys", {-100, 180}, -1.0f, 0.0f, -1.0f, 0.8f},
      {"sideways drag, forward keys", {-40, 100}, 0.0f, 1.0f, 0.6f, 1.0f},
      {"rest, both keys", {-100, 100}, 0.5f, -0.5f, 0.5f, -0.5f},
      {"diagonal drag wins over keys", {-50, 150}, -1.0f, -1.0f, 0.5f, 0.5f},
  };
  Match m;
  JoysticController* joystick = AddJoystick();
  m.Frames(1);
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Input::SetAxisOverride("Horizontal", c.keyH);
    Input::SetAxisOverride("Vertical", c.keyV);
    DragTo(joystick, c.drag);
    EXPECT_NEAR(joystick->Horizontal(), c.h, 1e-5f);
    EXPECT_NEAR(joystick->Vertical(), c.v, 1e-5f);
  }
  Input::Reset();
}

// Instance keeps the first joystick while it lives and is not handed to one that already exists:
// once the first is destroyed, the second is passed over and the next one created takes the place.
TEST(Joystick, FirstLiveJoystickStaysTheInstance) {
  Match m;
  JoysticController* first = AddJoystick();
  m.Frames(1);
  EXPECT_EQ(JoysticController::Instance.get(), first);
  JoysticController* second = AddJoystick();
  m.Frames(1);
  EXPECT_EQ(JoysticController::Instance.get(), first);
  // The joystick sits on a child of the canvas, so its parent is the canvas and the whole UI tree
  // goes with it.
  Destroy(first->gameObject()->transform()->parent()->gameObject());
  m.Frames(1);
  JoysticController* third = AddJoystick();
  m.Frames(1);
  EXPECT_EQ(JoysticController::Instance.get(), third);
  (void)second;
}

// The player's tornado with its mover, away from everything else.
struct Mover {
  PlayerMove* move;
  Stats* stats;
  Transform* transform;
};

Mover AddMover(glm::vec3 position, float yawDegrees = 0.0f) {
  GameObject* o = GameObject::Create("Mover");
  o->SetTag("Player");
  o->transform()->SetPosition(position);
  o->transform()->SetEulerAngles({0.0f, yawDegrees, 0.0f});
  o->AddComponent<CharacterController>();
  PlayerMove* move = o->AddComponent<PlayerMove>();
  Stats* stats = o->AddComponent<Stats>();
  return {move, stats, o->transform()};
}

struct MoveCase {
  const char* name;
  float keyH, keyV;
  float yaw;
  glm::vec3 velocity;
};

TEST(PlayerMovement, DeflectionTurnedBySpeedPlusADownwardPull) {
  // The expected velocity is the deflection times the speed of 5, turned by the yaw, with y at -5
  // whatever the input. Forward at a yaw of 90 degrees points along +x, giving (5, -5, 0); half
  // back gives -0.5 * 5 = -2.5 on z.
  const MoveCase cases[] = {
      {"no input", 0.0f, 0.0f, 0.0f, {0, -5, 0}},
      {"sideways", 1.0f, 0.0f, 0.0f, {5, -5, 0}},
      {"forward, turned a quarter", 0.0f, 1.0f, 90.0f, {5, -5, 0}},
      {"half back", 0.0f, -0.5f, 0.0f, {0, -5, -2.5f}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    m.AddGameManager(m.AddPlayer());
    AddJoystick();
    m.Frames(1);
    Mover mover = AddMover({50, 10, 50}, c.yaw);
    Input::SetAxisOverride("Horizontal", c.keyH);
    Input::SetAxisOverride("Vertical", c.keyV);
    // The mover's first frame is kept out of the measurement; the displacement is taken over
    // exactly one later frame, so it should equal velocity times kDt.
    m.Frames(1);
    const glm::vec3 before = mover.transform->position();
    m.Frames(1);
    const glm::vec3 moved = mover.transform->position() - before;
    EXPECT_NEAR(mover.move->moveDirection.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(mover.move->moveDirection.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(mover.move->moveDirection.z, c.velocity.z, 1e-4f);
    EXPECT_NEAR(moved.x, c.velocity.x * kDt, 1e-3f);
    EXPECT_NEAR(moved.z, c.velocity.z * kDt, 1e-3f);
    Input::Reset();
  }
}

// The heading of the ground-plane travel over a few frames after a press at `touch` and, when
// `drag` is not zero, a drag to touch + drag; screen right is world +x, screen up world +z.
glm::vec2 TravelAfterDrag(glm::vec2 reference, glm::vec2 touch, glm::vec2 drag) {
  Match m;
  m.AddGameManager(m.AddPlayer());
  JoysticController* joystick = AddJoystick(reference);
  m.Frames(1);
  Mover mover = AddMover({50, 10, 50});
  m.Frames(1);
  PointerEventData e;
  e.position = touch;
  joystick->OnPointerDown(e);
  if (drag != glm::vec2(0.0f)) {
    e.position = touch + drag;
    joystick->OnDrag(e);
  }
  const glm::vec3 before = mover.transform->position();
  m.Frames(5);
  const glm::vec3 moved = mover.transform->position() - before;
  return {moved.x, moved.z};
}

TEST(PlayerMovement, ADragFromTheTouchSteersThatWayAndAPressAloneStandsStill) {
  const glm::vec2 references[] = {{1280.0f, 720.0f}, {1920.0f, 1080.0f}};
  const glm::vec2 touches[] = {{640.0f, 300.0f}, {1000.0f, 150.0f}};
  for (size_t r = 0; r < std::size(references); ++r) {
    for (int k = 0; k < 8; ++k) {
      const float degrees = 45.0f * static_cast<float>(k);
      SCOPED_TRACE(testing::Message() << "reference " << references[r].x << ", " << degrees);
      const float a = glm::radians(degrees);
      // At canvas scale 1 this 80 pixel drag is a deflection of 0.8. With the 1920 x 1080
      // reference the scale is 2/3 and half the background is about 67 pixels, so the same drag
      // goes past its edge. The heading must match in both.
      const glm::vec2 drag = 80.0f * glm::vec2(std::cos(a), std::sin(a));
      const glm::vec2 travel = TravelAfterDrag(references[r], touches[r], drag);
      ASSERT_GT(glm::length(travel), 0.1f);
      float off = glm::degrees(std::atan2(travel.y, travel.x)) - degrees;
      // atan2 returns -180 to 180 while the drag runs up to 315 degrees: a correct 315 comes back
      // as -45, a difference of -360, which remainder folds to 0.
      off = std::remainder(off, 360.0f);
      EXPECT_LT(std::abs(off), 2.0f);
    }
    const glm::vec2 still = TravelAfterDrag(references[r], touches[r], {0.0f, 0.0f});
    EXPECT_NEAR(glm::length(still), 0.0f, 1e-4f);
  }
}

TEST(PlayerMovement, StopsCompletelyOnceTheMatchIsComplete) {
  Match m;
  GameManager* gm = m.AddGameManager(m.AddPlayer());
  AddJoystick();
  m.Frames(1);
  Mover mover = AddMover({50, 10, 50});
  Input::SetAxisOverride("Horizontal", 1.0f);
  m.Frames(2);
  gm->levelComplite = true;
  const glm::vec3 before = mover.transform->position();
  m.Frames(30);
  // Whole-vector equality covers y as well, so the constant downward pull must stop along with the
  // steering, though the key is still held.
  EXPECT_EQ(mover.transform->position(), before);
  Input::Reset();
}

TEST(PlayerMovement, LevelUpAddsTheGrowthFactorToSpeed) {
  Match m;
  m.AddGameManager(m.AddPlayer());
  AddJoystick();
  m.Frames(1);
  Mover mover = AddMover({50, 10, 50});
  Input::SetAxisOverride("Horizontal", 1.0f);
  m.Frames(1);
  float x = mover.transform->position().x;
  m.Frames(1);
  const float slow = mover.transform->position().x - x;
  mover.stats->UpdateSize();
  // The factor is added to the speed, not multiplied into it, so the travel per frame grows by (5
  // + kGrowth[0]) / 5. Dividing two single-frame distances cancels kDt.
  EXPECT_FLOAT_EQ(mover.move->speed, 5.0f + match::kGrowth[0]);
  x = mover.transform->position().x;
  m.Frames(1);
  const float fast = mover.transform->position().x - x;
  EXPECT_NEAR(fast / slow, (5.0f + match::kGrowth[0]) / 5.0f, 1e-3f);
  Input::Reset();
}

}  // namespace
}  // namespace squall
