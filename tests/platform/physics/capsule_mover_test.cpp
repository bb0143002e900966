/*
 * Moves a capsule through boxes and triangle meshes with CollisionWorld::MoveCapsule and checks
 * where it ends and which contacts it reports. The fixture's SetUp lays a ground and stands the
 * capsule on it, a test then adds walls, ledges or ramps, and Walk turns a velocity into one
 * displacement per frame with a constant downward pull. The world keeps the capsule's pose between
 * calls, so a second Walk goes on from where the first ended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/physics/collision_world.h"

namespace squall {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kFall = 5.0f;  // the player's constant downward pull, units per second
// The gap expected between a resting capsule and a surface: against a face at x = 2.5, a capsule
// of radius 0.5 stops near x = 1.98.
constexpr float kSkin = 0.02f;
// How far above the ground a resting capsule may float: the skin plus the sweep's tolerance.
constexpr float kRestTolerance = kSkin + 0.01f;

// The player's movement per frame: a horizontal velocity plus the constant pull down.
glm::vec3 FrameStep(glm::vec3 velocity) {
  // The pull does not build up over time. A velocity of (3, 0, 0) gives about (0.05, -0.083, 0)
  // each frame.
  return glm::vec3(velocity.x, velocity.y - kFall, velocity.z) * kDt;
}

enum class Ground { Box, Mesh };

// A capsule 2 high with radius 0.5, its owner's origin at its feet, standing at the origin on a
// large ground whose top is at y = 0.
class MoverTest : public ::testing::Test {
 protected:
  void SetUp() override { AddGround(Ground::Box); }

  void AddGround(Ground ground) {
    if (ground == Ground::Box) {
      groundId = world.AddBox({{0, -0.5f, 0}}, {0, 0, 0}, {60, 1, 60}, false, 100);
    } else {
      const std::vector<glm::vec3> vertices{{-30, 0, -30}, {30, 0, -30}, {30, 0, 30}, {-30, 0, 30}};
      const std::vector<uint32_t> indices{0, 2, 1, 0, 3, 2};
      groundId = world.AddMesh({}, vertices, indices, 100);
    }
    capsule = world.AddCapsule({start}, 0.5f, 2.0f, {0, 1, 0}, 1);
  }

  // Returns only the last frame's result, so grounded and hitSides say nothing about earlier
  // frames. The optional is dereferenced directly, so capsule must name a live capsule.
  CollisionWorld::MoveResult Walk(glm::vec3 velocity, int frames) {
    CollisionWorld::MoveResult result;
    for (int i = 0; i < frames; ++i)
      result = *world.MoveCapsule(capsule, FrameStep(velocity), settings);
    return result;
  }

  CollisionWorld world;
  CollisionWorld::MoveSettings settings;
  glm::vec3 start{0, 0, 0};
  ColliderId groundId;
  ColliderId capsule;
};

class StandingTest : public MoverTest, public ::testing::WithParamInterface<Ground> {
 protected:
  // Replaces the base SetUp instead of calling it, so that the box ground does not lie under the
  // mesh as well.
  void SetUp() override { AddGround(GetParam()); }
};

TEST_P(StandingTest, StaysOnTheGroundWithoutSinkingOrJitter) {
  Walk({0, 0, 0}, 5);  // settle from touching to resting on the skin
  const glm::vec3 rest = Walk({0, 0, 0}, 1).position;
  EXPECT_GE(rest.y, 0.0f);
  EXPECT_LE(rest.y, kRestTolerance);
  // Every frame is compared with the same rest position, not with the frame before, so slow drift
  // adds up and is caught.
  for (int i = 0; i < 300; ++i) {
    const auto result = *world.MoveCapsule(capsule, FrameStep({0, 0, 0}), settings);
    ASSERT_TRUE(result.grounded) << "frame " << i;
    ASSERT_FALSE(result.hitSides) << "frame " << i;
    ASSERT_LE(glm::length(result.position - rest), 1e-5f) << "frame " << i;
  }
}

TEST_P(StandingTest, WalksAlongTheGroundAtItsHeight) {
  float lowest = 1.0f;
  float highest = -1.0f;
  CollisionWorld::MoveResult result;
  for (int i = 0; i < 120; ++i) {
    result = *world.MoveCapsule(capsule, FrameStep({3, 0, 0}), settings);
    // The first two frames still settle from touching to the skin, which would widen the height
    // range.
    if (i < 2) continue;
    ASSERT_TRUE(result.grounded) << "frame " << i;
    lowest = std::min(lowest, result.position.y);
    highest = std::max(highest, result.position.y);
  }
  // 120 frames of 3 / 60 make 6 units: pressing into the ground must cost no forward distance.
  EXPECT_NEAR(result.position.x, 6.0f, 0.01f);
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, kRestTolerance);
  EXPECT_LE(highest - lowest, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, StandingTest, ::testing::Values(Ground::Box, Ground::Mesh),
                         [](const auto& info) {
                           return info.param == Ground::Box ? "Box" : "Mesh";
                         });

TEST_F(MoverTest, PushesOutOfGroundItStartsIn) {
  ASSERT_TRUE(world.SetPose(capsule, {{0, -0.3f, 0}}));
  const auto result = Walk({0, 0, 0}, 2);
  EXPECT_TRUE(result.grounded);
  EXPECT_GE(result.position.y, 0.0f);
  EXPECT_LE(result.position.y, kRestTolerance);
}

TEST_F(MoverTest, FallsOntoTheGround) {
  ASSERT_TRUE(world.SetPose(capsule, {{0, 1, 0}}));
  const auto falling = Walk({0, 0, 0}, 1);
  EXPECT_FALSE(falling.grounded);
  EXPECT_NEAR(falling.position.y, 1.0f - kFall * kDt, 1e-4f);
  // About 0.92 is left to fall at 0.083 a frame, so the landing takes about 11 of these 20 frames.
  const auto landed = Walk({0, 0, 0}, 20);
  EXPECT_TRUE(landed.grounded);
  EXPECT_LE(landed.position.y, kRestTolerance);
}

TEST_F(MoverTest, SlidesAlongAWall) {
  world.AddBox({{3, 1, 0}}, {0, 0, 0}, {1, 4, 40}, false, 2);  // face at x = 2.5
  // Contact comes after about 40 frames, near x = 2; the other 20 must turn into sliding, with z
  // still close to the full 3 units.
  const auto result = Walk({3, 0, 3}, 60);
  EXPECT_TRUE(result.hitSides);
  EXPECT_TRUE(result.grounded);
  EXPECT_LE(result.position.x, 2.0f);
  EXPECT_GE(result.position.x, 2.0f - 2 * kSkin);
  EXPECT_GT(result.position.z, 2.9f);  // kept most of its speed along the wall
  EXPECT_LE(result.position.y, kRestTolerance);
}

TEST_F(MoverTest, StopsInACornerWhenMovingDiagonallyIntoIt) {
  world.AddBox({{3, 1, 0}}, {0, 0, 0}, {1, 4, 40}, false, 2);  // face at x = 2.5
  world.AddBox({{0, 1, 3}}, {0, 0, 0}, {40, 4, 1}, false, 3);  // face at z = 2.5
  const glm::vec3 cornered = Walk({3, 0, 3.5f}, 90).position;
  const auto result = Walk({3, 0, 3.5f}, 30);
  EXPECT_TRUE(result.hitSides);
  EXPECT_LE(glm::length(result.position - cornered), 1e-3f);
  EXPECT_NEAR(result.position.x, 2.0f - kSkin, kSkin);
  EXPECT_NEAR(result.position.z, 2.0f - kSkin, kSkin);
}

// A wall across the path at x = 2.5, in each of the states that decide whether it blocks.
struct WallCase {
  std::string name;
  bool trigger;
  bool enabled;
  bool blocks;
};

class WallTest : public MoverTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, BlocksOnlyWhenSolidAndEnabled) {
  const ColliderId wall = world.AddBox({{3, 1, 0}}, {0, 0, 0}, {1, 4, 40}, GetParam().trigger, 2);
  ASSERT_TRUE(world.SetEnabled(wall, GetParam().enabled));
  // Unhindered, 120 frames reach x = 6, clear of the wall's back at 3.5. hitSides is from the last
  // frame only, so the full distance is what shows that nothing slowed the capsule on the way.
  const auto result = Walk({3, 0, 0}, 120);
  if (GetParam().blocks) {
    EXPECT_NEAR(result.position.x, 2.0f - kSkin, kSkin);
    EXPECT_TRUE(result.hitSides);
  } else {
    EXPECT_NEAR(result.position.x, 6.0f, 0.01f);
    EXPECT_FALSE(result.hitSides);
  }
}

INSTANTIATE_TEST_SUITE_P(Walls, WallTest,
                         ::testing::Values(WallCase{"Solid", false, true, true},
                                           WallCase{"Trigger", true, true, false},
                                           WallCase{"Disabled", false, false, false}),
                         [](const auto& info) { return info.param.name; });

// A ledge whose front face is at x = 2, walked onto from the origin.
struct StepCase {
  std::string name;
  float height;
  bool climbs;
};

class StepTest : public MoverTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, ClimbsOnlyLedgesUpToTheStepOffset) {
  const float h = GetParam().height;
  world.AddBox({{4, h / 2, 0}}, {0, 0, 0}, {4, h, 40}, false, 2);
  const auto result = Walk({3, 0, 0}, 60);
  EXPECT_TRUE(result.grounded);
  if (GetParam().climbs) {
    EXPECT_NEAR(result.position.y, h, kRestTolerance);
    EXPECT_GT(result.position.x, 2.5f);
  } else {
    EXPECT_LE(result.position.y, kRestTolerance);
    // The rounded bottom lets the centre come a little closer to a low ledge: 0.4 above the feet
    // the capsule is only 0.49 wide to each side, so the centre can get to about 1.51.
    EXPECT_LE(result.position.x, 1.6f);  // the front of the capsule stays short of the face
    EXPECT_TRUE(result.hitSides);
  }
}

// These cases need the default settings' step offset to lie between 0.27 and 0.4.
INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{"Low", 0.2f, true},
                                           StepCase{"JustBelowOffset", 0.27f, true},
                                           StepCase{"AboveOffset", 0.4f, false},
                                           StepCase{"High", 0.8f, false}),
                         [](const auto& info) { return info.param.name; });

// A ramp rising along +X from its foot at x = 2.
struct SlopeCase {
  std::string name;
  float degrees;
  bool climbs;
};

class SlopeTest : public MoverTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ClimbsOnlyUpToTheSlopeLimit) {
  // The ramp runs from x = 2 to 8, so its height is 6 times the tangent; 40 degrees gives about
  // 5.03.
  const float rise = 6.0f * std::tan(glm::radians(GetParam().degrees));
  const std::vector<glm::vec3> vertices{{2, 0, -20}, {2, 0, 20}, {8, rise, 20}, {8, rise, -20}};
  const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
  world.AddMesh({}, vertices, indices, 2);
  const auto result = Walk({3, 0, 0}, 90);
  if (GetParam().climbs) {
    EXPECT_TRUE(result.grounded);
    EXPECT_GT(result.position.y, 0.5f);
  } else {
    EXPECT_LT(result.position.y, 0.1f);
    // The round bottom touches a steep ramp before its centre gets to the foot: at 55 degrees
    // about 0.5 * tan(27.5 degrees) = 0.26 short of it.
    EXPECT_LT(result.position.x, 2.0f);
    EXPECT_TRUE(result.hitSides);
  }
}

// The default slope limit has to lie between 40 and 55 degrees for these to hold.
INSTANTIATE_TEST_SUITE_P(Slopes, SlopeTest,
                         ::testing::Values(SlopeCase{"Gentle", 20, true},
                                           SlopeCase{"BelowLimit", 40, true},
                                           SlopeCase{"AboveLimit", 55, false},
                                           SlopeCase{"Steep", 70, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MoverTest, StandsStillOnAWalkableSlope) {
  const std::vector<glm::vec3> vertices{
      {-20, -5, -20}, {-20, -5, 20}, {20, 9.56f, 20}, {20, 9.56f, -20}};
  ASSERT_TRUE(world.Remove(groundId));
  world.AddMesh({}, vertices, std::vector<uint32_t>{0, 1, 2, 0, 2, 3}, 2);  // about 20 degrees
  // The ramp is at y = 2.28 here, so the capsule drops about 0.2 and has 60 frames to settle.
  ASSERT_TRUE(world.SetPose(capsule, {{0, 2.5f, 0}}));
  const glm::vec3 rest = Walk({0, 0, 0}, 60).position;
  const auto result = Walk({0, 0, 0}, 60);
  EXPECT_TRUE(result.grounded);
  EXPECT_LE(glm::length(result.position - rest), 1e-4f);
}

TEST_F(MoverTest, OwnerPoseFollowsTheCapsuleIncludingItsCentreOffset) {
  ASSERT_TRUE(world.SetCapsule(capsule, 0.5f, 2.0f, {0, 2, 0}));  // feet 1 above the owner
  // The feet settle at y = 0, so the owner ends 1 below. The fall does not slow the walk: 60
  // frames still give 3 units.
  const auto result = Walk({3, 0, 0}, 60);
  EXPECT_NEAR(result.position.y, -1.0f, kRestTolerance);
  EXPECT_NEAR(result.position.x, 3.0f, 0.01f);
  // The collider moved with it: a probe at the capsule's new middle finds it.
  std::vector<uint64_t> found;
  // The probe ends about 0.9 above the ground, so only the capsule's user value, 1, can come back.
  world.OverlapSphere(result.position + glm::vec3(0, 2, 0), 0.1f, found);
  EXPECT_THAT(found, ::testing::ElementsAre(1));
}

TEST_F(MoverTest, OnlyCapsulesMove) {
  EXPECT_FALSE(world.MoveCapsule(groundId, {1, 0, 0}, settings).has_value());
}

}  // namespace
}  // namespace squall
