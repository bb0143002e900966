#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "actors/camera_controller.h"
#include "actors/player_name_draw.h"
#include "actors/view_components.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace squall {
namespace {

// A follower at `start` and its target at the origin.
template <class Follower>
struct FollowScene {
  Engine engine;
  GameObject* target = GameObject::Create("Tornado");
  GameObject* follower = GameObject::Create("Follower");
  Follower* follow = follower->AddComponent<Follower>();

  FollowScene(glm::vec3 start, glm::vec3 offset, float smooth) {
    RegisterViewComponents();
    follower->transform()->SetPosition(start);
    follow->target = target->transform();
    follow->offset = offset;
    follow->smooth = smooth;
  }
  glm::vec3 position() const { return follower->transform()->position(); }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct SmoothCase {
  const char* name;
  float smooth;
  float dt;
  glm::vec3 expected;  // from (10, 0, 0) toward the goal (0, 2, -5)
};

// t = dt × smooth clamped to 0…1: 0.2 s and longer land exactly on the goal with smooth 5.
const SmoothCase kSmoothCases[] = {
    {"tenth of the way", 5.0f, 0.02f, glm::vec3(10, 0, 0) + glm::vec3(-10, 2, -5) * 0.1f},
    {"half way", 5.0f, 0.1f, glm::vec3(5, 1, -2.5f)},
    {"lands exactly", 5.0f, 0.2f, glm::vec3(0, 2, -5)},
    {"long frame clamps", 5.0f, 0.5f, glm::vec3(0, 2, -5)},
    {"no smoothing stays", 0.0f, 0.1f, glm::vec3(10, 0, 0)},
    {"negative rate stays", -3.0f, 0.1f, glm::vec3(10, 0, 0)},
};

TEST(CameraControllerTest, OneFrameOfSmoothing) {
  for (const SmoothCase& c : kSmoothCases) {
    SCOPED_TRACE(c.name);
    FollowScene<CameraController> s({10, 0, 0}, {0, 2, -5}, c.smooth);
    s.engine.RunFrame(c.dt);
    ExpectNear(s.position(), c.expected);
  }
}

TEST(CameraControllerTest, KeepsItsOrientation) {
  FollowScene<CameraController> s({10, 0, 0}, {0, 2, -5}, 5.0f);
  s.follower->transform()->SetEulerAngles({20, 0, 0});
  const glm::quat before = s.follower->transform()->rotation();
  s.target->transform()->SetPosition({3, 0, 3});
  s.engine.RunFrame(0.1f);
  EXPECT_EQ(s.follower->transform()->rotation(), before);
}

// A level-up scales the offset; the camera reaches the scaled offset over the next frames
// without a jump, ever closer, and ends on it.
TEST(CameraControllerTest, GrownOffsetIsReachedSmoothly) {
  FollowScene<CameraController> s({0, 2, -5}, {0, 2, -5}, 5.0f);
  s.engine.RunFrame(1 / 60.f);
  ExpectNear(s.position(), {0, 2, -5});

  s.follow->offset *= 1.5f;
  const glm::vec3 goal(0, 3, -7.5f);
  float previous = glm::length(goal - s.position());
  s.engine.RunFrame(1 / 60.f);
  const float afterOne = glm::length(goal - s.position());
  EXPECT_NEAR(afterOne, previous * (1 - 5 / 60.f), 1e-4f);
  previous = afterOne;
  for (int frame = 0; frame < 120; ++frame) {
    s.engine.RunFrame(1 / 60.f);
    const float now = glm::length(goal - s.position());
    EXPECT_LE(now, previous);
    previous = now;
  }
  ExpectNear(s.position(), goal, 1e-3f);
}

// The label trails a moving tornado: it lags while the tornado runs, and catches up when it stops.
TEST(PlayerNameDrawTest, TrailsTheTornado) {
  FollowScene<PlayerNameDraw> s({0, 0, 0}, {0, 3, 0}, 5.0f);
  for (int frame = 1; frame <= 30; ++frame) {
    s.target->transform()->SetPosition({frame * 0.1f, 0, 0});
    s.engine.RunFrame(1 / 30.f);
    EXPECT_LT(s.position().x, s.target->transform()->position().x);
  }
  for (int frame = 0; frame < 60; ++frame) s.engine.RunFrame(1 / 30.f);
  ExpectNear(s.position(), {3, 3, 0}, 1e-3f);
  s.engine.RunFrame(0.25f);
  ExpectNear(s.position(), {3, 3, 0});
}

// A shake rides on top of the follow: while it runs the camera is off its path, and once it is
// over the camera stands exactly where an unshaken one does.
TEST(CameraControllerTest, AShakeLeavesTheFollowPathUntouched) {
  const glm::vec3 start{10, 0, 0}, goal{0, 2, -5};
  FollowScene<CameraController> s(start, goal, 2.0f);
  s.follow->Shake(1.0f, 0.5f);
  // Unshaken, each 0.02 s frame closes 4 % of the remaining way.
  auto path = [&](int frames) {
    return goal + (start - goal) * std::pow(0.96f, static_cast<float>(frames));
  };
  float off = 0.0f;
  for (int i = 1; i <= 20; ++i) {
    s.engine.RunFrame(0.02f);
    off = std::max(off, glm::length(s.position() - path(i)));
  }
  EXPECT_GT(off, 0.05f);
  for (int i = 21; i <= 40; ++i) s.engine.RunFrame(0.02f);
  ExpectNear(s.position(), path(40), 1e-4f);
}

}  // namespace
}  // namespace squall
