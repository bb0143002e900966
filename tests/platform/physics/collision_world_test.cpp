/*
 * Checks which colliders a sphere query in CollisionWorld reports while colliders are added,
 * posed, resized, switched off and removed. A collider carries a user value chosen by the caller,
 * and the queries give back those values, while the ColliderId returned on adding is what later
 * changes need. ElementsAre compares in order, so a check with several values also fixes their
 * order. Each test starts with an empty world of its own.
 */
#include "platform/physics/collision_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

namespace squall {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint64_t kUser = 7;

// A positive turn takes +X toward -Z, so 90 degrees carries (1, 0, 0) to (0, 0, -1).
glm::quat AboutY(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// A flat unit square in the XZ plane, centred on the origin; poses scale it.
const std::vector<glm::vec3> kQuadVertices = {
    {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
const std::vector<uint32_t> kQuadIndices = {0, 1, 2, 0, 2, 3};

// The stale 999 also shows, in DegenerateQueries, that a query with unusable input still empties
// the list.
std::vector<uint64_t> Overlap(CollisionWorld& world, glm::vec3 center, float radius) {
  std::vector<uint64_t> out{999};  // stale content must be cleared
  world.OverlapSphere(center, radius, out);
  return out;
}

// Each shape is probed by one sphere that just reaches it and one that just misses it, the
// misses placed where the shape's bounding box would still overlap.
struct ShapeCase {
  std::string name;
  std::function<ColliderId(CollisionWorld&)> add;
  glm::vec3 hitCenter;
  glm::vec3 missCenter;
  float radius;
};

class OverlapShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(OverlapShapeTest, FindsTheShapeOnlyWhereItIs) {
  CollisionWorld world;
  ASSERT_TRUE(GetParam().add(world).valid());
  EXPECT_THAT(Overlap(world, GetParam().hitCenter, GetParam().radius), ElementsAre(kUser));
  EXPECT_THAT(Overlap(world, GetParam().missCenter, GetParam().radius), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapShapeTest,
    ::testing::Values(
        ShapeCase{"BoxFace",
                  [](CollisionWorld& w) {
                    // Half extent 1 plus radius 0.5 puts the limit at x = 1.5, between the two
                    // probes.
                    return w.AddBox({}, {0, 0, 0}, {2, 2, 2}, false, kUser);
                  },
                  {1.45f, 0, 0},
                  {1.55f, 0, 0},
                  0.5f},
        ShapeCase{"BoxCorner",
                  [](CollisionWorld& w) {
                    // From the corner (1, 1, 1) the probes are 0.25 * sqrt(3) = 0.43 and 0.3 *
                    // sqrt(3) = 0.52 away, on either side of the 0.5 radius.
                    return w.AddBox({}, {0, 0, 0}, {2, 2, 2}, false, kUser);
                  },
                  {1.25f, 1.25f, 1.25f},
                  {1.3f, 1.3f, 1.3f},
                  0.5f},
        ShapeCase{"RotatedBox",
                  [](CollisionWorld& w) {
                    // The long side ends up along Z, so the box reaches 2 in Z but only 0.5 in X.
                    return w.AddBox({{0, 0, 0}, AboutY(90), {1, 1, 1}}, {0, 0, 0}, {4, 1, 1}, false,
                                    kUser);
                  },
                  {0, 0, 1.8f},
                  {1.8f, 0, 0},
                  0.3f},
        ShapeCase{"ScaledBoxWithCentre",
                  [](CollisionWorld& w) {
                    // Scale applies to the centre as well: 0.5 * 4 = 2, so the box spans x = 0 to
                    // 4. With an unscaled centre it would span -1.5 to 2.5 and both probes would
                    // give the wrong answer.
                    return w.AddBox({{0, 0, 0}, {1, 0, 0, 0}, {4, 1, 1}}, {0.5f, 0, 0}, {1, 1, 1},
                                    false, kUser);
                  },
                  {3.8f, 0, 0},
                  {-0.5f, 0, 0},
                  0.3f},
        // Centre (1,0,0) scaled to (2,0,0), turned to (0,0,-2); the box is 1 wide and 2 long.
        ShapeCase{"RotatedScaledBoxWithCentre",
                  [](CollisionWorld& w) {
                    return w.AddBox({{0, 0, 0}, AboutY(90), {2, 1, 1}}, {1, 0, 0}, {1, 1, 1}, false,
                                    kUser);
                  },
                  {0, 0, -2.9f},
                  {0.85f, 0, -2},
                  0.3f},
        ShapeCase{"MeshSurface",
                  [](CollisionWorld& w) {
                    return w.AddMesh({{0, 0, 0}, {1, 0, 0, 0}, {10, 1, 10}}, kQuadVertices,
                                     kQuadIndices, kUser);
                  },
                  {4, 0.4f, 4},
                  {6, 0.4f, 0},
                  0.5f},
        ShapeCase{
            "RotatedMesh",
            [](CollisionWorld& w) {
              // Turned about X, the square stands in the XY plane and reaches 2 up and down; lying
              // flat it would be 1.5 below the first probe.
              const glm::quat upright = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
              return w.AddMesh({{0, 0, 0}, upright, {4, 1, 4}}, kQuadVertices, kQuadIndices, kUser);
            },
            {0, 1.5f, 0.4f},
            {0, 0.5f, 0.6f},
            0.5f},
        ShapeCase{"CapsuleSide",
                  [](CollisionWorld& w) {
                    return w.AddCapsule({}, 0.5f, 2, {0, 1, 0}, kUser);
                  },
                  {0.9f, 1, 0},
                  {1.1f, 1, 0},
                  0.5f},
        ShapeCase{"CapsuleCap",
                  [](CollisionWorld& w) {
                    // The height of 2 includes the caps, so the top cap's sphere is centred at y =
                    // 1.5. The probes are 0.54 and 0.64 from that centre, against a limit of 0.5 +
                    // 0.1 = 0.6.
                    return w.AddCapsule({}, 0.5f, 2, {0, 1, 0}, kUser);
                  },
                  {0.3f, 1.95f, 0},
                  {0.45f, 1.95f, 0},
                  0.1f},
        // Radius follows the wider of X and Z scale; height and centre follow Y.
        ShapeCase{
            "ScaledCapsule",
            [](CollisionWorld& w) {
              // The radius becomes 0.5 * 2 = 1, the height 2 * 3 = 6 and the centre y = 3, so the
              // capsule spans y = 0 to 6 and the first probe is 0.4 above its top.
              return w.AddCapsule({{0, 0, 0}, {1, 0, 0, 0}, {2, 3, 1}}, 0.5f, 2, {0, 1, 0}, kUser);
            },
            {0, 6.4f, 0},
            {1.6f, 3, 0},
            0.5f}),
    [](const auto& info) { return info.param.name; });

class CollisionWorldTest : public ::testing::Test {
 protected:
  ColliderId BoxAt(glm::vec3 position, uint64_t user, bool trigger = false) {
    return world.AddBox({position}, {0, 0, 0}, {1, 1, 1}, trigger, user);
  }
  CollisionWorld world;
};

TEST_F(CollisionWorldTest, FindsTriggersButNotDisabledColliders) {
  const ColliderId solid = BoxAt({0, 0, 0}, 1);
  const ColliderId trigger = BoxAt({0.5f, 0, 0}, 2, true);
  EXPECT_THAT(Overlap(world, {0.25f, 0, 0}, 1), ElementsAre(1, 2));

  ASSERT_TRUE(world.SetEnabled(trigger, false));
  EXPECT_THAT(Overlap(world, {0.25f, 0, 0}, 1), ElementsAre(1));
  ASSERT_TRUE(world.SetEnabled(solid, false));
  EXPECT_THAT(Overlap(world, {0.25f, 0, 0}, 1), IsEmpty());

  // The solid box stays disabled, so enabling one collider must not bring back the other.
  ASSERT_TRUE(world.SetEnabled(trigger, true));
  EXPECT_THAT(Overlap(world, {0.25f, 0, 0}, 1), ElementsAre(2));
}

TEST_F(CollisionWorldTest, ResultsComeInTheOrderCollidersWereAdded) {
  // Added far, near, middle along X, and with users out of order, so that neither distance,
  // position nor user value could produce the expected order by accident.
  BoxAt({2, 0, 0}, 30);
  const ColliderId second = BoxAt({-2, 0, 0}, 10);
  BoxAt({0, 0, 0}, 20);
  EXPECT_THAT(Overlap(world, {0, 0, 0}, 3), ElementsAre(30, 10, 20));

  ASSERT_TRUE(world.Remove(second));
  // A freed slot is reused, as RemovedHandleStaysDeadAfterItsSlotIsReused checks, so the order
  // cannot simply follow the slot index.
  BoxAt({-2, 0, 0}, 10);  // re-added: now the newest
  EXPECT_THAT(Overlap(world, {0, 0, 0}, 3), ElementsAre(30, 20, 10));
}

TEST_F(CollisionWorldTest, MeshTouchedByManyTrianglesIsReportedOnce) {
  // A fan of thin triangles all meeting under the probe.
  std::vector<glm::vec3> vertices{{0, 0, 0}};
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < 16; ++i) {
    const float a = glm::radians(22.5f * static_cast<float>(i));
    vertices.push_back({std::cos(a), 0, std::sin(a)});
  }
  // i % 16 + 1 wraps the last triangle from vertex 16 back to vertex 1 and closes the fan; vertex
  // 0 is the shared hub.
  for (uint32_t i = 1; i <= 16; ++i) indices.insert(indices.end(), {0, i, i % 16 + 1});
  ASSERT_TRUE(world.AddMesh({}, vertices, indices, 5).valid());
  EXPECT_THAT(Overlap(world, {0, 0.1f, 0}, 0.5f), ElementsAre(5));
}

TEST_F(CollisionWorldTest, RemovedHandleStaysDeadAfterItsSlotIsReused) {
  const ColliderId old = BoxAt({0, 0, 0}, 1);
  ASSERT_TRUE(world.Remove(old));
  const ColliderId reused = BoxAt({0, 0, 0}, 2);
  // Same slot but unequal handles: the id has to carry more than the index, or old would now name
  // the new box.
  EXPECT_EQ(reused.index, old.index);
  EXPECT_NE(reused, old);

  EXPECT_FALSE(world.Contains(old));
  EXPECT_FALSE(world.Remove(old));
  EXPECT_FALSE(world.SetEnabled(old, false));
  EXPECT_FALSE(world.SetPose(old, {{50, 0, 0}}));
  EXPECT_FALSE(world.SetBox(old, {0, 0, 0}, {9, 9, 9}));
  EXPECT_FALSE(world.SetTrigger(old, true));
  EXPECT_FALSE(world.MoveCapsule(old, {1, 0, 0}, {}).has_value());
  EXPECT_FALSE(world.Contains(ColliderId{}));

  // None of the refused calls may have reached the box now in the slot: it is still enabled, solid
  // and at the origin.
  EXPECT_TRUE(world.IsEnabled(reused));
  EXPECT_FALSE(world.IsTrigger(reused));
  EXPECT_EQ(world.ColliderCount(), 1u);
  EXPECT_THAT(Overlap(world, {0, 0, 0}, 0.1f), ElementsAre(2));
}

TEST_F(CollisionWorldTest, PoseAndBoxChangesMoveWhatQueriesFind) {
  const ColliderId box = BoxAt({0, 0, 0}, 1);
  ASSERT_TRUE(world.SetPose(box, {{10, 0, 0}}));
  EXPECT_THAT(Overlap(world, {0, 0, 0}, 0.2f), IsEmpty());
  EXPECT_THAT(Overlap(world, {10, 0, 0}, 0.2f), ElementsAre(1));

  // Scale 6 stretches the box to x = 7 to 13, so 12.8 is inside.
  ASSERT_TRUE(world.SetPose(box, {{10, 0, 0}, {1, 0, 0, 0}, {6, 1, 1}}));
  EXPECT_THAT(Overlap(world, {12.8f, 0, 0}, 0.2f), ElementsAre(1));

  // A centre fitted while the collider is disabled takes effect when it comes back.
  ASSERT_TRUE(world.SetEnabled(box, false));
  ASSERT_TRUE(world.SetBox(box, {0, 2, 0}, {1, 1, 1}));
  ASSERT_TRUE(world.SetEnabled(box, true));
  EXPECT_THAT(Overlap(world, {10, 0, 0}, 0.2f), IsEmpty());
  EXPECT_THAT(Overlap(world, {10, 2, 0}, 0.2f), ElementsAre(1));
}

TEST_F(CollisionWorldTest, SharedMeshKeepsEachCollidersScale) {
  const auto mesh = CollisionMesh::Create(kQuadVertices, kQuadIndices);
  ASSERT_NE(mesh, nullptr);
  // One mesh, scaled to reach 1 and 10 from the centre. If a scale were stored in the shared mesh,
  // the probe at (5, 0, 0) could find the first collider.
  world.AddMesh({{0, 0, 0}, {1, 0, 0, 0}, {2, 1, 2}}, mesh, 1);
  world.AddMesh({{0, 5, 0}, {1, 0, 0, 0}, {20, 1, 20}}, mesh, 2);
  EXPECT_THAT(Overlap(world, {5, 0, 0}, 0.5f), IsEmpty());
  EXPECT_THAT(Overlap(world, {5, 5, 0}, 0.5f), ElementsAre(2));
  EXPECT_THAT(Overlap(world, {0.8f, 0, 0}, 0.5f), ElementsAre(1));
}

TEST_F(CollisionWorldTest, DegenerateQueries) {
  BoxAt({0, 0, 0}, 1);
  // A zero radius is a valid query for a single point, while a negative or NaN radius finds
  // nothing even with its centre inside the box.
  EXPECT_THAT(Overlap(world, {0.2f, 0.2f, 0.2f}, 0), ElementsAre(1));  // a point inside
  EXPECT_THAT(Overlap(world, {0.6f, 0, 0}, 0), IsEmpty());
  EXPECT_THAT(Overlap(world, {0, 0, 0}, -1), IsEmpty());
  EXPECT_THAT(Overlap(world, {0, 0, 0}, std::numeric_limits<float>::quiet_NaN()), IsEmpty());
  EXPECT_THAT(Overlap(world, {std::numeric_limits<float>::infinity(), 0, 0}, 1), IsEmpty());
}

struct BadMesh {
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  std::string reason;
};

class BadMeshTest : public ::testing::TestWithParam<BadMesh> {};

TEST_P(BadMeshTest, IsRefusedWithAReason) {
  CollisionWorld world;
  std::string error;
  EXPECT_FALSE(world.AddMesh({}, GetParam().vertices, GetParam().indices, 1, &error).valid());
  EXPECT_THAT(error, ::testing::HasSubstr(GetParam().reason));
  // A refused mesh must leave no half-added collider behind.
  EXPECT_EQ(world.ColliderCount(), 0u);
}

// The quad has vertices 0 to 3, so index 4 is just past the end. The positions named in the
// reasons count from 0, both for indices and for vertices.
INSTANTIATE_TEST_SUITE_P(
    Meshes, BadMeshTest,
    ::testing::Values(
        BadMesh{"Empty", kQuadVertices, {}, "no triangles"},
        BadMesh{"PartialTriangle", kQuadVertices, {0, 1, 2, 3}, "multiple of 3 (4)"},
        BadMesh{"IndexOutOfRange", kQuadVertices, {0, 1, 4}, "index 2 out of range (4)"},
        BadMesh{"NotFinite",
                {{0, 0, 0}, {1, 0, 0}, {0, std::numeric_limits<float>::infinity(), 0}},
                {0, 1, 2},
                "vertex 2 is not finite"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace squall
