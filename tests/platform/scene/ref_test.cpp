/*
 * Checks when a Ref stops leading to its target: at the end of the frame that destroys it, after a
 * scene switch that does not keep it, and when its slot is given to a new object. Reading such a
 * Ref gives null, while Refs to things that survive go on unchanged.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"

namespace squall {
namespace {

class Marker : public Component {};

class RefTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(RefTest, ReadsEmptyOnceTheTargetIsDestroyedAtTheEndOfTheFrame) {
  GameObject* object = GameObject::Create("target");
  Ref<GameObject> toObject = object;
  Ref<Marker> toComponent = object->AddComponent<Marker>();
  Ref<Transform> toTransform = object->transform();
  Destroy(object);
  EXPECT_EQ(toObject.get(), object);  // still there until the frame ends
  engine.RunFrame(0.25f);
  EXPECT_FALSE(toObject);
  EXPECT_FALSE(toComponent);
  EXPECT_FALSE(toTransform);
  EXPECT_EQ(toObject.get(), nullptr);
  // A Ref whose target is gone compares equal to one that was never set.
  EXPECT_TRUE(toObject == Ref<GameObject>());
}

TEST_F(RefTest, DestroyedComponentLeavesRefsToItsObjectAlone) {
  GameObject* object = GameObject::Create("target");
  Ref<Marker> toComponent = object->AddComponent<Marker>();
  Ref<GameObject> toObject = object;
  Destroy(toComponent.get());
  engine.RunFrame(0.25f);
  EXPECT_FALSE(toComponent);
  EXPECT_EQ(toObject.get(), object);
}

TEST_F(RefTest, ReadsEmptyAfterASceneSwitchUnlessTheTargetIsKept) {
  Ref<Marker> dropped = GameObject::Create("dropped")->AddComponent<Marker>();
  GameObject* kept = GameObject::Create("kept");
  GameObject* keptChild = GameObject::Create("child");
  keptChild->transform()->SetParent(kept->transform());
  DontDestroyOnLoad(keptChild);  // keeps the whole tree it belongs to
  Ref<GameObject> toKept = kept, toKeptChild = keptChild;

  // Called outside a frame. What is kept moves over with its address, its tree and its Refs
  // intact, and its scene() now gives the new scene.
  engine.SwitchTo(std::make_unique<Scene>("Next"));

  EXPECT_FALSE(dropped);
  EXPECT_EQ(toKept.get(), kept);
  EXPECT_EQ(toKeptChild.get(), keptChild);
  EXPECT_EQ(kept->scene(), &engine.scene());
  EXPECT_EQ(GameObject::Find("kept/child"), keptChild);
}

// Slots are handed out again; a reference taken before must not see the newcomer.
TEST_F(RefTest, ReusedSlotDoesNotRevive) {
  GameObject* old = GameObject::Create("old");
  const ObjectId oldId = old->objectId();
  Ref<GameObject> toOld = old;
  Destroy(old);
  engine.RunFrame(0.25f);

  bool reused = false;
  Ref<GameObject> toNew;
  // Which slot comes next is not assumed, so up to eight new objects are tried. Without a match
  // the test would prove nothing, hence the ASSERT.
  for (int i = 0; i < 8 && !reused; ++i) {
    GameObject* fresh = GameObject::Create("new");
    reused = fresh->objectId().index == oldId.index;
    if (reused) toNew = fresh;
  }
  ASSERT_TRUE(reused) << "no slot reuse to test";
  EXPECT_FALSE(toOld);
  EXPECT_EQ(toNew->name(), "new");
  // Same index, different id: that difference is what tells the old Ref's target from the
  // newcomer.
  EXPECT_NE(toNew.id(), oldId);
}

TEST_F(RefTest, EmptyAndNullRefsReadEmpty) {
  EXPECT_FALSE(Ref<GameObject>());
  EXPECT_FALSE(Ref<GameObject>(nullptr));
  Ref<GameObject> ref = GameObject::Create("x");
  ref.reset();
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace squall
