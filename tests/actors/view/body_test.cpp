/*
 * Steps a small scene with a chosen dt and checks two components: a body whose top leans as its
 * trailing point lags behind the root stabiliser, and a controller that places a target from the
 * pointer and spins its own object from the buttons. stabPOS and stabVEL carry the sway from one
 * frame to the next, so the expected tilt depends on the whole run of frames since the jump.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "actors/body.h"
#include "actors/move_controller.h"
#include "actors/view_components.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace squall {
namespace {

// Folds an angle into (-180, 180], so 354.3 becomes -5.7. fmod keeps the sign of its input and
// stays within one turn, so a single correction is enough; -180 itself becomes 180.
float Signed(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// A body at the origin with its root and top stabilisers and the tilting top part as children.
struct SwayScene {
  Engine engine;
  // Members are initialised in the order declared: the engine comes first, and model must precede
  // the Child calls, which parent to it.
  GameObject* model = GameObject::Create("Body");
  GameObject* root = Child("Root");
  GameObject* top = Child("Top");
  GameObject* topPart = Child("TopPart");
  body* sway = nullptr;

  explicit SwayScene(float mass = 1.0f) {
    RegisterViewComponents();
    sway = model->AddComponent<body>();
    sway->top_part = topPart->transform();
    sway->top_stabilizer = top->transform();
    sway->root_stabilizer = root->transform();
    sway->mass = mass;
  }
  GameObject* Child(const char* name) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(model->transform(), false);
    return o;
  }
  glm::vec3 tilt() const {
    const glm::vec3 e = topPart->transform()->localEulerAngles();
    return {Signed(e.x), Signed(e.y), Signed(e.z)};
  }
};

TEST(BodyTest, AtRestStaysUpright) {
  SwayScene s;
  for (int frame = 0; frame < 120; ++frame) {
    s.engine.RunFrame(1 / 60.f);
    ASSERT_EQ(s.tilt(), glm::vec3(0));
  }
  EXPECT_EQ(s.sway->stabPOS, glm::vec3(0));
  EXPECT_EQ(s.top->transform()->position(), glm::vec3(0));
}

struct SwingCase {
  int frame;
  float tiltX;
  float tolerance;
};

// The root jumps one unit along z and stays: the top leans back, overshoots by about a sixth
// each swing and settles.
const SwingCase kSwing[] = {
    {1, -5.7f, 1e-3f},
    {23, 1.05f, 0.02f},
    {49, -0.17f, 0.01f},
};

TEST(BodyTest, SwingsBackAfterTheRootJumps) {
  SwayScene s;
  s.root->transform()->SetLocalPosition({0, 0, 1});
  int frame = 0;
  // The frame count carries over from row to row, so the rows must be in rising order: the second
  // row runs 22 more frames, not 23.
  for (const SwingCase& c : kSwing) {
    while (frame < c.frame) {
      s.engine.RunFrame(1 / 60.f);
      ++frame;
    }
    SCOPED_TRACE(frame);
    EXPECT_NEAR(s.tilt().x, c.tiltX, c.tolerance);
    EXPECT_EQ(s.tilt().y, 0.0f);
    EXPECT_NEAR(s.tilt().z, 0.0f, 1e-5f);
  }
  for (; frame < 300; ++frame) {
    s.engine.RunFrame(1 / 60.f);
    if (frame + 1 >= 90) {
      ASSERT_LT(std::abs(s.tilt().x), 0.01f) << "frame " << frame + 1;
    }
  }
}

// Lag along x tilts about z with the opposite sign; mass scales follow rate and tilt.
TEST(BodyTest, SidewaysLagTiltsAboutZ) {
  struct Case {
    float mass;
    float tiltZ;  // first frame after the root jumps one unit along +x
  };
  // The trailing point closes 3 * mass * dt of the gap, and the tilt is 6 * mass degrees per unit
  // of lag. Mass 1 leaves 0.95 of the gap and tilts 5.7 degrees; mass 2 leaves 0.9 and tilts 10.8.
  const Case cases[] = {{1.0f, 6.0f * (1 - 3 / 60.f)}, {2.0f, 12.0f * (1 - 6 / 60.f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mass);
    SwayScene s(c.mass);
    s.root->transform()->SetLocalPosition({1, 0, 0});
    s.engine.RunFrame(1 / 60.f);
    EXPECT_NEAR(s.tilt().z, c.tiltZ, 1e-3f);
    EXPECT_NEAR(s.tilt().x, 0.0f, 1e-5f);
  }
}

// The follow step is capped at the full gap: 0.5 * 3 = 1.5 would otherwise carry stabPOS to z =
// 1.5, past the root.
TEST(BodyTest, LongFrameSnapsOntoTheRoot) {
  SwayScene s;
  s.root->transform()->SetLocalPosition({0, 0, 1});
  s.engine.RunFrame(0.5f);  // dt × 3 ≥ 1, and the velocity term is still zero
  EXPECT_EQ(s.sway->stabPOS, glm::vec3(0, 0, 1));
  EXPECT_EQ(s.tilt(), glm::vec3(0));
  EXPECT_NEAR(s.sway->stabVEL.z, 0.0f, 1e-6f);
}

TEST(BodyTest, ReEnablingPutsTheTrailingPointBackOnTheObject) {
  SwayScene s;
  s.model->transform()->SetPosition({0, 0, 0});
  s.root->transform()->SetLocalPosition({0, 0, 1});
  for (int frame = 0; frame < 5; ++frame) s.engine.RunFrame(1 / 60.f);
  const glm::vec3 velocity = s.sway->stabVEL;
  ASSERT_NE(velocity, glm::vec3(0));
  s.model->transform()->SetPosition({4, 0, 0});
  s.sway->SetEnabled(false);
  s.sway->SetEnabled(true);
  // The reset goes to the object's own position, not to the root stabiliser, which is now at (4,
  // 0, 1).
  EXPECT_EQ(s.sway->stabPOS, glm::vec3(4, 0, 0));
  EXPECT_EQ(s.sway->stabVEL, velocity);
}

// The pointer drags the body over a 25 × 25 square; the buttons spin the driver's own object.
TEST(MoveControllerTest, PointerDragsAndButtonsSpin) {
  struct Case {
    const char* name;
    glm::vec2 pointer;
    bool primary, secondary;
    glm::vec3 bodyAt;
    float yaw;  // after 0.1 s, starting from a tilted (10, 30, 5)
  };
  // The position is (pointer / screen - 0.5) * 25, with screen y becoming z: (960, 540) gives 0.25
  // * 25 = 6.25 on both axes. A button turns 50 degrees in 0.1 s, so a yaw of 30 goes to 80 or
  // -20.
  const Case cases[] = {
      {"centre, no button", {640, 360}, false, false, {0, 0, 0}, 30.0f},
      {"lower-left corner", {0, 0}, false, false, {-12.5f, 0, -12.5f}, 30.0f},
      {"upper right quarter", {960, 540}, true, false, {6.25f, 0, 6.25f}, 80.0f},
      {"secondary turns back", {640, 720}, false, true, {0, 0, 12.5f}, -20.0f},
      {"both cancel", {640, 360}, true, true, {0, 0, 0}, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Screen::SetSize(1280, 720);
    Input::Reset();
    RegisterViewComponents();
    GameObject* target = GameObject::Create("Body");
    GameObject* driver = GameObject::Create("Driver");
    driver->transform()->SetEulerAngles({10, 30, 5});
    driver->AddComponent<move_controller>()->bodyT = target->transform();
    Input::PointerMoved(c.pointer);
    Input::PointerButton(0, c.primary);
    Input::PointerButton(1, c.secondary);
    engine.RunFrame(0.1f);
    const glm::vec3 at = target->transform()->position();
    EXPECT_NEAR(at.x, c.bodyAt.x, 1e-4f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_NEAR(at.z, c.bodyAt.z, 1e-4f);
    const glm::vec3 e = driver->transform()->eulerAngles();
    EXPECT_NEAR(Signed(e.y), c.yaw, 1e-3f);
    // A held button also levels the driver, dropping its starting pitch and roll, even when both
    // are held and the yaw stays put.
    if (c.primary || c.secondary) {
      EXPECT_NEAR(Signed(e.x), 0.0f, 1e-3f);
      EXPECT_NEAR(Signed(e.z), 0.0f, 1e-3f);
    }
  }
  Input::Reset();
}

}  // namespace
}  // namespace squall
