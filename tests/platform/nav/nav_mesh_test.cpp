/*
 * Checks NavMesh by building it from the test arena or from small hand-made geometry and then
 * asking for paths, raycasts and nearest walkable points. Build comes first: it either replaces
 * the mesh or returns false with a message and leaves the former state, and queries on an unbuilt
 * mesh report failure. Tolerances of about a third of a unit allow for the grid on which the mesh
 * is built. Tables hold the sampling and the build error cases, so a new case is one more row.
 */
#include "platform/nav/nav_mesh.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tests/platform/nav/nav_test_arena.h"

namespace squall {
namespace {

using nav_test::Arena;
using nav_test::InsideBox;
using ::testing::HasSubstr;

class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mesh.Build(Arena(), NavBuildSettings{}, &error)) << error;
  }
  NavMesh mesh;
};

float PathLength(const std::vector<glm::vec3>& corners) {
  float length = 0.0f;
  // Counting from 1 makes an empty list or a single corner give length 0, with no size minus one
  // to wrap around.
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

// Tests 101 evenly spaced points, both ends included; on a segment 12 long they lie 0.12 apart.
bool SegmentCrossesBox(glm::vec3 a, glm::vec3 b) {
  for (int i = 0; i <= 100; ++i) {
    if (InsideBox(a + (b - a) * (static_cast<float>(i) / 100.0f))) return true;
  }
  return false;
}

TEST_F(NavMeshTest, PathGoesAroundTheObstacle) {
  std::vector<glm::vec3> corners;
  ASSERT_EQ(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, &corners), NavPathStatus::Complete);
  // Start, end and at least one turn; a straight path would have two corners.
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, -6.0f, 0.01f);
  EXPECT_NEAR(corners.back().x, 6.0f, 0.01f);
  for (size_t i = 1; i < corners.size(); ++i) {
    EXPECT_FALSE(SegmentCrossesBox(corners[i - 1], corners[i])) << "segment " << i;
  }
  // Around a 4-wide box kept agentRadius clear, not through it.
  EXPECT_GT(PathLength(corners), 13.0f);
}

TEST_F(NavMeshTest, OpenGroundPathIsStraight) {
  std::vector<glm::vec3> corners;
  ASSERT_EQ(mesh.FindPath({-6, 0, -6}, {6, 0, -6}, &corners), NavPathStatus::Complete);
  EXPECT_EQ(corners.size(), 2u);
  EXPECT_NEAR(PathLength(corners), 12.0f, 0.01f);
}

TEST_F(NavMeshTest, PathToAPointOffTheMeshIsInvalid) {
  // Filled beforehand so that the check below proves FindPath clears the list when it fails.
  std::vector<glm::vec3> corners{{1, 2, 3}};
  EXPECT_EQ(mesh.FindPath({-6, 0, 0}, {60, 0, 0}, &corners), NavPathStatus::Invalid);
  EXPECT_TRUE(corners.empty());
}

TEST_F(NavMeshTest, RaycastStopsAtTheObstacleOnly) {
  NavHit hit;
  ASSERT_TRUE(mesh.Raycast({-6, 0, 0}, {6, 0, 0}, &hit));
  // The mesh border stands agentRadius (0.6) off the box's -X face.
  EXPECT_NEAR(hit.position.x, -2.6f, 0.35f);
  // The normal points back toward the start of the ray, out of the obstacle.
  EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);
  EXPECT_NEAR(hit.distance, 6.0f - 2.6f, 0.35f);
  // False means nothing was in the way. The hit is still filled in, with the end of the ray as its
  // position.
  EXPECT_FALSE(mesh.Raycast({-6, 0, -6}, {6, 0, -6}, &hit));
  EXPECT_NEAR(hit.position.x, 6.0f, 1e-4f);
}

struct SampleCase {
  const char* name;
  glm::vec3 point;
  float maxDistance;
  bool found;
  glm::vec3 expected;  // when found
};

// The walkable area ends agentRadius (0.6) inside the arena's edge and around the box.
const SampleCase kSampleCases[] = {
    {"above the ground", {3, 5, 3}, 10.0f, true, {3, 0, 3}},
    {"far above, within the bots' 500", {3, 400, -3}, 500.0f, true, {3, 0, -3}},
    {"beside the arena", {13, 0, 0}, 5.0f, true, {9.4f, 0, 0}},
    {"beside the arena, too far", {13, 0, 0}, 3.0f, false, {}},
    {"inside the obstacle, near its side", {1, 0.5f, 0}, 2.5f, true, {2.6f, 0, 0}},
    {"inside the obstacle, too far", {0, 0.5f, 0}, 1.0f, false, {}},
    // 3.6 off along both axes: inside the search box, but 5.1 away.
    {"past a corner, box reaches, sphere does not", {13, 0, 13}, 4.5f, false, {}},
    {"past a corner, within reach", {13, 0, 13}, 5.5f, true, {9.4f, 0, 9.4f}},
    {"zero distance", {3, 0, 3}, 0.0f, false, {}},
    {"not a number", {std::nanf(""), 0, 0}, 10.0f, false, {}},
};

// Worked through for the point inside the obstacle at (1, 0.5, 0): the nearest walkable spot is at
// x = 2.6, so it is 1.6 across and 0.5 down, about 1.7 away and within 2.5. From the centre it is
// at least 2.6 away, beyond the limit of 1.
TEST_F(NavMeshTest, SamplePositionFindsTheNearestWalkablePointWithinTheDistance) {
  for (const SampleCase& c : kSampleCases) {
    SCOPED_TRACE(c.name);
    // A value far from any expected answer, so that a call returning true without writing the
    // point fails.
    glm::vec3 out{-100, -100, -100};
    ASSERT_EQ(mesh.SamplePosition(c.point, c.maxDistance, &out), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(out.x, c.expected.x, 0.35f);
    EXPECT_NEAR(out.y, c.expected.y, 0.25f);
    EXPECT_NEAR(out.z, c.expected.z, 0.35f);
    EXPECT_LE(glm::distance(out, c.point), c.maxDistance);
  }
}

TEST(NavMeshSurfaceTest, OnlyGroundBoxesCanBeStoodOn) {
  const struct {
    NavTriangle surface;
    bool topWalkable;
  } cases[] = {{NavTriangle::Ground, true}, {NavTriangle::Obstacle, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.surface));
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.Build(Arena(c.surface), NavBuildSettings{}, &error)) << error;
    glm::vec3 out{};
    // The box's top is at y = 2, so it lies 0.5 below this point, while the ground is 2.5 below
    // and out of reach. A hit can therefore only be the top.
    ASSERT_EQ(mesh.SamplePosition({0, 2.5f, 0}, 1.0f, &out), c.topWalkable);
    if (c.topWalkable) {
      EXPECT_NEAR(out.y, 2.0f, 0.25f);
    }
  }
}

// An empty surfaces list is accepted, as rows that fail for other reasons show; a list that is not
// empty needs one entry per triangle. The message is a part of the full error text.
struct BuildErrorCase {
  const char* name;
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  std::vector<NavTriangle> surfaces;
  NavBuildSettings settings;
  const char* message;
};

// Default settings with one change, so that each row breaks a single rule.
NavBuildSettings With(void (*change)(NavBuildSettings&)) {
  NavBuildSettings settings;
  change(settings);
  return settings;
}

// The corners run so that both triangles face up, toward +Y.
const std::vector<glm::vec3> kFloor{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
const std::vector<glm::vec3> kWall{{-5, 0, 0}, {-5, 3, 0}, {5, 3, 0}, {5, 0, 0}};
// Rises 10 over 5: 63 degrees.
const std::vector<glm::vec3> kRamp{{-5, 0, 0}, {-5, 10, 5}, {5, 10, 5}, {5, 0, 0}};
// Splits a four-corner shape along the diagonal from 0 to 2; the floor, the wall and the ramp all
// use it.
const std::vector<uint32_t> kTwoTriangles{0, 1, 2, 0, 2, 3};

// Numbers in the messages follow from the input. Index 4 is the first one past four vertices, and
// it stands at position 5. The floor is 10 wide, so cells of 0.001 give 10000 a side. The wall is
// 10 wide but has no depth, hence a grid with 0 cells on that axis. The first row lacks triangles
// too, so it also shows that vertices are checked before them.
const BuildErrorCase kBuildErrors[] = {
    {"no vertices", {}, {}, {}, {}, "NavMesh::Build: no vertices (0)"},
    {"no triangles", kFloor, {}, {}, {}, "NavMesh::Build: no triangles (0)"},
    {"ragged indices", kFloor, {0, 1, 2, 0}, {}, {}, "not a multiple of 3 (4)"},
    {"index out of range",
     kFloor,
     {0, 1, 2, 0, 2, 4},
     {},
     {},
     "index out of range (4 at position 5, 4 vertices)"},
    {"surface count", kFloor, kTwoTriangles, {NavTriangle::Ground}, {}, "(1 for 2)"},
    {"not finite",
     {{0, 0, 0}, {0, 0, 1}, {1, std::nanf(""), 0}},
     {0, 1, 2},
     {},
     {},
     "vertex is not finite (index 2"},
    {"cell size",
     kFloor,
     kTwoTriangles,
     {},
     With([](NavBuildSettings& s) { s.cellSize = 0; }),
     "NavMesh::Build: cellSize must be > 0 (0)"},
    {"slope",
     kFloor,
     kTwoTriangles,
     {},
     With([](NavBuildSettings& s) { s.agentMaxSlopeDeg = 90; }),
     "agentMaxSlopeDeg must be in [0, 90) (90)"},
    {"verts per poly",
     kFloor,
     kTwoTriangles,
     {},
     With([](NavBuildSettings& s) { s.vertsPerPoly = 7; }),
     "vertsPerPoly must be in [3, 6] (7)"},
    {"agent height NaN",
     kFloor,
     kTwoTriangles,
     {},
     With([](NavBuildSettings& s) { s.agentHeight = std::nanf(""); }),
     "agentHeight must be > 0"},
    {"grid too large",
     kFloor,
     kTwoTriangles,
     {},
     With([](NavBuildSettings& s) { s.cellSize = 0.001f; }),
     "grid too large (10000 x 10000 cells)"},
    {"only obstacles",
     kFloor,
     kTwoTriangles,
     {NavTriangle::Obstacle, NavTriangle::Obstacle},
     {},
     "no walkable surface (0 polygons)"},
    {"only a wall", kWall, kTwoTriangles, {}, {}, "no walkable surface (33 x 0 cells)"},
    {"only a slope too steep", kRamp, kTwoTriangles, {}, {}, "no walkable surface (0 polygons)"},
};

TEST(NavMeshBuildTest, BadInputFailsWithAPreciseMessage) {
  for (const BuildErrorCase& c : kBuildErrors) {
    SCOPED_TRACE(c.name);
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.Build(c.vertices, c.indices, c.surfaces, c.settings, &error));
    EXPECT_THAT(error, HasSubstr(c.message));
    // Each case has a mesh of its own, so a failed first build must leave it unbuilt.
    EXPECT_FALSE(mesh.IsBuilt());
  }
}

TEST_F(NavMeshTest, FailedRebuildKeepsThePreviousMesh) {
  const uint32_t generation = mesh.Generation();
  std::string error;
  EXPECT_FALSE(mesh.Build(kWall, kTwoTriangles, NavBuildSettings{}, &error));
  // The generation tells users of the mesh that it was replaced, so a failed build must not change
  // it, while the successful one below raises it.
  EXPECT_EQ(mesh.Generation(), generation);
  glm::vec3 out{};
  EXPECT_TRUE(mesh.SamplePosition({3, 1, 3}, 2.0f, &out));

  ASSERT_TRUE(mesh.Build(kFloor, kTwoTriangles, NavBuildSettings{}, &error)) << error;
  EXPECT_GT(mesh.Generation(), generation);
  // This point was on the arena but lies 3 beyond the new floor's edge on both axes, so finding
  // nothing proves that the old mesh is gone.
  EXPECT_FALSE(mesh.SamplePosition({8, 0, 8}, 1.0f, &out));  // the new, smaller floor
}

TEST(NavMeshUnbuiltTest, QueriesFailQuietly) {
  const NavMesh mesh;
  glm::vec3 out{};
  std::vector<glm::vec3> corners;
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 10.0f, &out));
  EXPECT_EQ(mesh.FindPath({0, 0, 0}, {1, 0, 0}, &corners), NavPathStatus::Invalid);
  // On an unbuilt mesh the call must return false even with no place to store a hit.
  EXPECT_FALSE(mesh.Raycast({0, 0, 0}, {1, 0, 0}, nullptr));
  EXPECT_EQ(mesh.PolygonCount(), 0);
}

}  // namespace
}  // namespace squall
