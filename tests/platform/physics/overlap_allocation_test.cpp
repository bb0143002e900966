// Counts every allocation made through operator new and through Bullet's allocator, to show that
// the queries a match runs every frame allocate nothing once warmed up.

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/collision_world.h"
#include "tests/support/allocation_counter.h"

namespace {

// Bullet's default allocator is malloc as well, so memory from before the switch frees safely.
const bool kBulletCounted = [] {
  btAlignedAllocSetCustom(squall::support::CountedMalloc, squall::support::CountedFree);
  return true;
}();

}  // namespace

namespace squall {
namespace {

// Props on a grid over a ground box, a few tornado capsules among them.
class SteadyFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kBulletCounted);
    world.AddBox({{0, -0.5f, 0}}, {0, 0, 0}, {200, 1, 200}, false, 0);
    for (int x = -20; x < 20; ++x) {
      for (int z = -20; z < 20; ++z) {
        const glm::vec3 at{static_cast<float>(x) * 2.5f, 0.5f, static_cast<float>(z) * 2.5f};
        world.AddBox({at}, {0, 0, 0}, {1, 1, 1}, true, static_cast<uint64_t>(x * 100 + z));
      }
    }
    tornado = world.AddCapsule({}, 0.5f, 2, {0, 1, 0}, 9);
    found.reserve(4096);
  }

  // One frame of a match: the player moves, then every tornado scans around itself.
  void Frame(int i) {
    const float t = static_cast<float>(i % 120) / 120.0f * 6.2832f;
    const auto moved = world.MoveCapsule(tornado, {std::cos(t) * 0.1f, -0.08f, std::sin(t) * 0.1f},
                                         CollisionWorld::MoveSettings{});
    for (int k = 0; k < 9; ++k) {
      const glm::vec3 center = moved->position + glm::vec3(k * 3.0f - 12, 4, 0);
      world.OverlapSphere(center, 7.0f, found);
    }
  }

  CollisionWorld world;
  ColliderId tornado;
  std::vector<uint64_t> found;
};

TEST_F(SteadyFrameTest, AllocatesNothingOnceWarm) {
  for (int i = 0; i < 240; ++i) Frame(i);  // two laps: every buffer has seen its largest use
  const support::AllocationScope allocations;
  for (int i = 0; i < 240; ++i) Frame(i);
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_FALSE(found.empty());
}

}  // namespace
}  // namespace squall
