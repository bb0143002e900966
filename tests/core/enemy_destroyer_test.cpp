/*
 * Takes a prop from creation to payout inside a running match and checks its level, price,
 * colliders, flight and removal. Each test builds its own Match, puts in the objects it needs and
 * reads the outcome back, stepping frames where the behaviour takes time. Where a prop is
 * destroyed, a Ref taken while it lives tells when it is gone, and the raw prop pointer may be
 * used only until then.
 */
#include "core/enemy_destroyer.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/assets.h"
#include "platform/data/scene_components.h"
#include "platform/data/scene_loader.h"
#include "platform/model/model_renderer.h"
#include "platform/physics/mesh_collider.h"
#include "tests/core/match_fixture.h"

namespace squall {
namespace {

using match::kDt;
using match::Match;

// A given level, the level after fitting and the price. With the cap at 8, level 10 becomes 8 and
// costs 50, while 7.9 stays and is priced as 7, at 40. Levels below 1 are not raised, and they get
// the top price of 50.
struct PriceCase {
  float lvl;
  float fittedLvl;
  float scoreAdd;
};

TEST(Prop, LevelIsFittedToTheCapAndPricedByItsWholePart) {
  const PriceCase cases[] = {
      {1.0f, 1.0f, 2.0f},    {1.5f, 1.5f, 2.0f},   {2.0f, 2.0f, 3.0f},  {3.0f, 3.0f, 6.0f},
      {4.0f, 4.0f, 10.0f},   {5.0f, 5.0f, 15.0f},  {6.0f, 6.0f, 20.0f}, {7.9f, 7.9f, 40.0f},
      {8.0f, 8.0f, 50.0f},   {10.0f, 8.0f, 50.0f}, {0.5f, 0.5f, 50.0f}, {0.0f, 0.0f, 50.0f},
      {-2.0f, -2.0f, 50.0f},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE("lvl " + std::to_string(c.lvl));
    Match m;
    m.AddGameManager(m.AddPlayer(), {}, /*maxLvl=*/8);
    EnemyDestroyer* prop = m.AddProp({}, c.lvl);
    // No frame has run yet, so fitting and pricing must be done by the time AddProp returns; the
    // manager is added first because it holds the cap.
    EXPECT_EQ(prop->lvl, c.fittedLvl);
    EXPECT_EQ(prop->scoreAdd, c.scoreAdd);
    EXPECT_EQ(prop->gameObject()->tag(), "Prop");
  }
}

// The colliders the scene gives the prop, and what must be there afterwards. A lone box gains a
// second one, while a mesh collider leaves a single box in the end.
struct ColliderCase {
  const char* name;
  bool box;
  bool mesh;
  size_t boxesAfter;
  glm::vec3 firstCentre;
};

// A prop read from a scene file, standing on a crate model: a box added while the game runs
// takes the crate's bounds, centre (0, 0.4, 0) and size (0.84, 0.8, 0.84); the scene's own box
// is centred at (-0.5, 1, -2).
GameObject* LoadProp(Engine& engine, bool box, bool mesh) {
  RegisterSceneComponents();
  RegisterPhysicsComponents();
  RegisterModelComponents();
  nlohmann::json components = nlohmann::json::array();
  components.push_back({{"type", "ModelRenderer"}, {"model", "models/crate.json"}});
  if (box) components.push_back({{"type", "BoxCollider"}, {"center", {-0.5, 1, -2}}});
  if (mesh) components.push_back({{"type", "MeshCollider"}});
  components.push_back({{"type", "EnemyDestroyer"}, {"lvl", 1}});
  const nlohmann::json scene = {
      {"objects", {{{"name", "Prop"}, {"components", components}}}},
  };
  SceneLoadResult loaded = SceneLoader(Assets::Root()).LoadJson(scene, "PropTest", "prop.json");
  EXPECT_EQ(loaded.error, "");
  // ASSERT macros need a function that returns void, so a failed load is recorded above and the
  // null stops the caller at its own ASSERT_NE.
  if (!loaded.scene) return nullptr;
  engine.SwitchTo(std::move(loaded.scene));
  return GameObject::Find("Prop");
}

TEST(Prop, EndsWithATriggerBoxWhoseCentreIsNotNegative) {
  const glm::vec3 crateCentre{0.0f, 0.4f, 0.0f};
  const glm::vec3 crateSize{0.84f, 0.8f, 0.84f};
  const ColliderCase cases[] = {
      {"no collider", false, false, 1, crateCentre},
      {"mesh only", false, true, 1, crateCentre},
      {"box only", true, false, 2, {0.0f, 1.0f, 0.0f}},
      {"box and mesh", true, true, 1, {0.0f, 1.0f, 0.0f}},
  };
  for (const ColliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    GameObject* o = LoadProp(m.engine, c.box, c.mesh);
    ASSERT_NE(o, nullptr);
    const std::vector<BoxCollider*> boxes = o->GetComponents<BoxCollider>();
    ASSERT_EQ(boxes.size(), c.boxesAfter);
    EXPECT_TRUE(boxes[0]->isTrigger);
    // Negative parts of the centre become 0 and the rest stay: the scene's (-0.5, 1, -2) ends as
    // (0, 1, 0).
    const glm::vec3 centre = boxes[0]->center();
    EXPECT_NEAR(centre.x, c.firstCentre.x, 1e-5f);
    EXPECT_NEAR(centre.y, c.firstCentre.y, 1e-5f);
    EXPECT_NEAR(centre.z, c.firstCentre.z, 1e-5f);
    // Only the "box only" case gets here: the added box stays solid and takes the crate's size.
    if (boxes.size() > 1) {
      EXPECT_FALSE(boxes[1]->isTrigger);
      EXPECT_NEAR(boxes[1]->size().x, crateSize.x, 1e-5f);
      EXPECT_NEAR(boxes[1]->size().y, crateSize.y, 1e-5f);
    }
  }
}

// A prop captured 10 units from a still tornado: it closes in for (10 - 2.2) / 6 = 1.3 s,
// rises 5 holder units (10 world units here, the tornado being twice normal size) at 10 units
// per second, then pays out and is gone.
TEST(Prop, SpiralsInRisesAndPaysOutToThePlayer) {
  Match m;
  PlayerController* player = m.AddPlayer({}, 1, 2.0f);
  GameManager* gm = m.AddGameManager(player);
  Text* score = m.AddHudScoreText();
  EnemyDestroyer* prop = m.AddProp({10, 0, 0}, 1.0f);
  Ref<GameObject> propObject = prop->gameObject();
  m.Frames(1);
  Transform* holder = player->GetChildPropsTransform();
  ASSERT_TRUE(prop->isAround);
  ASSERT_EQ(gm->allObjectOnScene.size(), 1u);
  EXPECT_EQ(score->text, "0/30");

  // The frame that captured the prop already counts towards the flight time.
  int frames = 1;
  float lastDistance = 1e9f;
  while (!prop->isEnterCollider && frames < 600) {
    const float d = glm::distance(prop->transform()->position(), holder->position());
    // The distance may stay equal but must never grow, even though the path is a spiral.
    EXPECT_LE(d, lastDistance);
    lastDistance = d;
    m.Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 1.3f, 3 * kDt);

  const int riseStart = frames;
  float lastHeight = prop->transform()->position().y;
  float lastScale = prop->transform()->localScale().x;
  while (propObject && frames < 1200) {
    m.Frames(1);
    ++frames;
    // The prop may have been destroyed in the frame just run, so its transform must not be read
    // past this point.
    if (!propObject) break;
    EXPECT_GT(prop->transform()->position().y, lastHeight);
    EXPECT_LT(prop->transform()->localScale().x, lastScale);
    lastHeight = prop->transform()->position().y;
    lastScale = prop->transform()->localScale().x;
  }
  EXPECT_FALSE(propObject);
  EXPECT_NEAR((frames - riseStart) * kDt, 1.0f, 3 * kDt);
  EXPECT_FLOAT_EQ(player->Score(), 2.0f);
  EXPECT_EQ(player->countItems, 1);
  // A level 1 prop pays 2, and a level 1 player needs 30.
  EXPECT_EQ(score->text, "2/30");
  EXPECT_TRUE(gm->allObjectOnScene.empty());
}

TEST(Prop, PayoutToAnotherTornadoLeavesTheHudAlone) {
  Match m;
  PlayerController* player = m.AddPlayer();
  // The first frame moves the player to this far spawn point. The bot joins after that frame, so
  // it keeps its place beside the prop and makes the capture.
  m.AddGameManager(player, {100, 0, 0});
  Text* score = m.AddHudScoreText();
  m.Frames(1);
  Stats* bot = m.AddTornado<Stats>("bot", "Enemy", {}, 1);
  EnemyDestroyer* prop = m.AddProp({1, 0, 0}, 1.0f);
  Ref<GameObject> propObject = prop->gameObject();
  // A marker that any write to the HUD score would replace.
  score->text = "untouched";
  for (int i = 0; i < 300 && propObject; ++i) m.Frames(1);
  ASSERT_FALSE(propObject);
  EXPECT_FLOAT_EQ(bot->Score(), 2.0f);
  EXPECT_EQ(bot->countItems, 1);
  EXPECT_EQ(score->text, "untouched");
}

TEST(Prop, PayoutWithItsTornadoGoneIsStillRemoved) {
  Match m;
  GameManager* gm = m.AddGameManager(m.AddPlayer({100, 0, 0}));
  EnemyDestroyer* prop = m.AddProp({0, 0, 0}, 1.0f);
  Ref<GameObject> propObject = prop->gameObject();
  m.Frames(1);
  Stats* gone = m.AddTornado<Stats>("gone", "Enemy", {-100, 0, 0}, 1);
  prop->destroyer = gone;
  Destroy(gone->gameObject());
  // Destruction takes effect with the frame, after which the prop's reference to its tornado reads
  // as empty.
  m.Frames(1);
  ASSERT_FALSE(prop->destroyer);
  // Called directly, with nobody to pay: the prop must still leave the manager's list and be
  // destroyed.
  prop->DetroyEnemy();
  m.Frames(1);
  EXPECT_FALSE(propObject);
  EXPECT_TRUE(gm->allObjectOnScene.empty());
}

}  // namespace
}  // namespace squall
