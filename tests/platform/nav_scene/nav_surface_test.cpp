/*
 * Loads small JSON scenes into a real Engine, steps them at 60 frames per second and checks how a
 * NavMeshAgent walks the mesh that the scene's NavSurface builds. A test takes the base scene,
 * changes or extends its JSON where needed and hands it to Load, which makes it the engine's
 * current scene. Walker and Surface look up the live objects, so they can be used only after Load
 * has succeeded. Results are read from the walker's transform, from the agent and from the free
 * function SamplePosition.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/assets.h"
#include "platform/data/fields.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/model/model_renderer.h"
#include "platform/nav/nav_components.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace squall {
namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;
const std::filesystem::path kFixtures =
    std::filesystem::path(SQUALL_SOURCE_DIR) / "tests/platform/nav_scene";

// A 30 x 30 floor (top at y = 0) walked by "Walker" from x = -6 toward x = +6. The walker
// carries a solid box of its own, which must not wall it in.
json BaseScene() {
  // Tests patch this by position: objects[1] is the surface and objects[2] the walker, so a new
  // object belongs at the end.
  return json::parse(R"({"objects": [
    {"name": "Floor", "components": [{"type": "ModelRenderer", "model": "models/floor.json"}]},
    {"name": "Nav", "components": [{"type": "NavSurface", "ground": ["Floor"]}]},
    {"name": "Walker", "position": [-6, 0, 0],
     "components": [{"type": "NavMeshAgent"}, {"type": "BoxCollider"}]}
  ]})");
}

// The wall is 1 wide along X and 16 long along Z, centred on the origin, across the walk.
json Wall(json colliders) {
  json components = json::array({{{"type", "ModelRenderer"}, {"model", "models/wall.json"}}});
  for (const json& c : colliders) components.push_back(c);
  return {{"name", "Wall"}, {"components", components}};
}

// Compares only X and Z, so the walker's height does not matter, and a point exactly on the edge
// counts as outside.
bool OnWallFootprint(glm::vec3 p) {
  return std::abs(p.x) < 0.5f && std::abs(p.z) < 8.0f;
}

class NavSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Assets::SetRoot(kFixtures);
    RegisterModelComponents();
    RegisterPhysicsComponents();
    RegisterNavComponents();
  }
  // FailedBuildIsLoggedAndAgentsStandStill counts log entries, so errors left by an earlier test
  // would be counted too.
  void SetUp() override { Log::Clear(); }

  void Load(const json& scene) {
    SceneLoadResult result = SceneLoader(kFixtures).LoadJson(scene, "NavTest", "nav_test.json");
    ASSERT_TRUE(result.scene) << result.error;
    engine.SwitchTo(std::move(result.scene));
  }
  void Run(float seconds) {
    // Rounding matters because seconds / kDt can land just below a whole number, and truncation
    // would then drop a frame; 0.5 seconds gives 30.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) {
      engine.RunFrame(kDt);
    }
  }
  static NavMeshAgent& Walker() {
    return *GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
  }
  static glm::vec3 WalkerAt() { return GameObject::Find("Walker")->transform()->position(); }
  static NavSurface& Surface() { return *NavSurface::Active(); }

  Engine engine;
};

struct ObstacleCase {
  const char* name;
  json colliders;
  bool blocks;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
  *os << c.name;
}

class NavObstacleTest : public NavSceneTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(NavObstacleTest, WalkerGoesAroundSolidWallsAndThroughTheRest) {
  json scene = BaseScene();
  scene["objects"].push_back(Wall(GetParam().colliders));
  Load(scene);
  ASSERT_TRUE(Walker().SetDestination({6, 0, 0}));
  EXPECT_TRUE(Walker().isOnNavMesh());
  bool crossed = false;
  // Ends on arrival or after 1200 frames, 20 seconds. The way around a solid wall is over 20
  // units, from x = -6 past z = 8 or -8 to x = 6, so the agent must average more than 1 unit per
  // second.
  for (int frame = 0; frame < 60 * 20 && glm::distance(WalkerAt(), {6, 0, 0}) > 0.3f; ++frame) {
    engine.RunFrame(kDt);
    crossed = crossed || OnWallFootprint(WalkerAt());
  }
  EXPECT_LT(glm::distance(WalkerAt(), glm::vec3(6, 0, 0)), 0.3f);
  EXPECT_EQ(crossed, !GetParam().blocks);
  EXPECT_GT(Surface().polygonCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, NavObstacleTest,
    ::testing::Values(ObstacleCase{"SolidBox", json::array({{{"type", "BoxCollider"}}}), true},
                      ObstacleCase{"Mesh", json::array({{{"type", "MeshCollider"}}}), true},
                      ObstacleCase{"TriggerBox",
                                   json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}}),
                                   false},
                      ObstacleCase{"DisabledBox",
                                   json::array({{{"type", "BoxCollider"}, {"enabled", false}}}),
                                   false},
                      ObstacleCase{"NoCollider", json::array(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavSceneTest, RaisedSpeedIsWalkedFromTheNextFrameAndTheWalkerArrives) {
  Load(BaseScene());
  NavMeshAgent& walker = Walker();
  walker.speed = 2.0f;
  // From x = -6 this is 18 units. One second at 2 and five at 3.5 cover at most 19.5, which leaves
  // 1.5 units for speeding up and slowing down.
  walker.SetDestination({12, 0, 0});
  Run(1.0f);
  EXPECT_NEAR(glm::length(walker.velocity()), 2.0f, 0.05f);
  walker.speed += 1.5f;
  Run(1.0f);
  EXPECT_NEAR(glm::length(walker.velocity()), 3.5f, 0.05f);
  // Facing follows the walk east.
  EXPECT_GT(glm::dot(GameObject::Find("Walker")->transform()->forward(), {1, 0, 0}), 0.99f);
  Run(4.0f);
  EXPECT_LT(glm::distance(WalkerAt(), glm::vec3(12, 0, 0)), 0.3f);
  EXPECT_NEAR(walker.remainingDistance(), 0.0f, 0.3f);
}

TEST_F(NavSceneTest, WalkerKeepsItsHeightAboveTheMesh) {
  json scene = BaseScene();
  scene["objects"][2]["position"] = {-6, 0.5, 0};
  Load(scene);
  Walker().SetDestination({6, 0, 0});
  Run(1.0f);
  EXPECT_NEAR(WalkerAt().y, 0.5f, 1e-3f);
  // Without this check a walker that never moved would pass too.
  EXPECT_GT(WalkerAt().x, -6.0f);
}

TEST_F(NavSceneTest, TransformMovedByTheGameWarpsTheWalker) {
  Load(BaseScene());
  Walker().SetDestination({6, 0, 0});
  Run(0.5f);
  // Written straight to the transform, past the agent, whose destination stays set. The agent has
  // to adopt the new place rather than write its old one back; the 0.2 leaves room for a step
  // taken in that frame.
  GameObject::Find("Walker")->transform()->SetPosition({0, 0, 10});
  engine.RunFrame(kDt);
  EXPECT_LT(glm::distance(WalkerAt(), glm::vec3(0, 0, 10)), 0.2f);
  // The old destination must survive the warp: about 11.7 units in 6 seconds, from (0, 10) to (6,
  // 0) on the ground.
  Run(6.0f);
  EXPECT_LT(glm::distance(WalkerAt(), glm::vec3(6, 0, 0)), 0.3f);
}

TEST_F(NavSceneTest, WalkerLeavesTheCrowdWhenDisabledOrDestroyed) {
  Load(BaseScene());
  engine.RunFrame(kDt);
  GameObject* walker = GameObject::Find("Walker");
  EXPECT_EQ(Surface().crowd().AgentCount(), 1);
  walker->SetActive(false);
  // No frame runs between SetActive and the count, so leaving and rejoining the crowd must happen
  // within the call.
  EXPECT_EQ(Surface().crowd().AgentCount(), 0);
  // Moved while out of the crowd, so rejoining has to use the transform's place, not the one it
  // left from.
  walker->transform()->SetPosition({3, 0, 3});
  walker->SetActive(true);
  EXPECT_EQ(Surface().crowd().AgentCount(), 1);
  engine.RunFrame(kDt);
  EXPECT_LT(glm::distance(WalkerAt(), glm::vec3(3, 0, 3)), 0.2f);
  Destroy(walker);
  engine.RunFrame(kDt);
  EXPECT_EQ(Surface().crowd().AgentCount(), 0);
}

// Samples the mesh from the first frame of a component that runs before the surface's own.
class EarlyProbe : public Component {
 public:
  void Start() override { found = SamplePosition({2, 3, 2}, hit, 5.0f); }
  NavMeshHit hit;
  bool found = false;
};

TEST_F(NavSceneTest, FirstUseBuildsTheMeshBeforeTheSurfacesFirstFrame) {
  RegisterComponent<EarlyProbe>("EarlyProbe", -100);
  Load(BaseScene());
  EarlyProbe* probe = GameObject::Create("Probe")->AddComponent<EarlyProbe>();
  engine.RunFrame(kDt);
  ASSERT_TRUE(probe->found);
  EXPECT_NEAR(probe->hit.position.x, 2.0f, 1e-3f);
  EXPECT_NEAR(probe->hit.position.z, 2.0f, 1e-3f);
  // The mesh may lie slightly off the floor's height, so y and the distance down from 3 get a
  // wider tolerance than x and z.
  EXPECT_NEAR(probe->hit.position.y, 0.0f, 0.25f);
  EXPECT_NEAR(probe->hit.distance, 3.0f, 0.25f);
}

struct SampleCase {
  const char* name;
  glm::vec3 source;
  float maxDistance;
  bool found;
  glm::vec3 expected;  // compared on the ground plane
};

void PrintTo(const SampleCase& c, std::ostream* os) {
  *os << c.name;
}

class NavSampleTest : public NavSceneTest, public ::testing::WithParamInterface<SampleCase> {};

// On a miss hit.position must still hold the source: TooHigh is 30 above the floor with a reach of
// 5, so it expects its own x and z back. FarOutside lands on the mesh edge at 15 - 0.6 = 14.4.
TEST_P(NavSampleTest, FindsTheNearestWalkablePointWithinTheDistance) {
  Load(BaseScene());
  const SampleCase& c = GetParam();
  NavMeshHit hit;
  EXPECT_EQ(SamplePosition(c.source, hit, c.maxDistance), c.found);
  EXPECT_EQ(hit.hit, c.found);
  EXPECT_NEAR(hit.position.x, c.expected.x, 0.35f);
  EXPECT_NEAR(hit.position.z, c.expected.z, 0.35f);
}

// The mesh keeps the agent radius (0.6) from the floor's edge at ±15.
INSTANTIATE_TEST_SUITE_P(
    Samples, NavSampleTest,
    ::testing::Values(SampleCase{"Above", {1, 2, -3}, 5.0f, true, {1, 0, -3}},
                      SampleCase{"TooHigh", {1, 30, -3}, 5.0f, false, {1, 30, -3}},
                      SampleCase{"FarOutside", {100, 0, 0}, 500.0f, true, {14.4f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavSceneTest, FailedBuildIsLoggedAndAgentsStandStill) {
  json scene = BaseScene();
  scene["objects"][1]["components"][0]["ground"] = json::array();
  Load(scene);
  EXPECT_FALSE(Walker().SetDestination({6, 0, 0}));
  Run(1.0f);
  EXPECT_EQ(WalkerAt(), glm::vec3(-6, 0, 0));
  EXPECT_FALSE(Walker().isOnNavMesh());
  NavMeshHit hit;
  EXPECT_FALSE(SamplePosition({1, 0, 1}, hit, 500.0f));
  EXPECT_EQ(hit.position, glm::vec3(1, 0, 1));
  const auto& entries = Log::Entries();
  // SetDestination, 60 frames and SamplePosition have all run without a mesh by now, yet only one
  // entry may appear.
  const int errors = static_cast<int>(std::count_if(entries.begin(), entries.end(), [](auto& e) {
    return e.level == LogLevel::Error && e.text.starts_with("NavSurface on 'Nav': ");
  }));
  EXPECT_EQ(errors, 1) << "a failed build is reported once, not every frame";
}

}  // namespace
}  // namespace squall
