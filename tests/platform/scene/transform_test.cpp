/*
 * Checks how scene transforms turn local poses into world poses and back, and how they are
 * re-parented, rotated and found by name or path. Tests that need objects run on a fixture owning
 * the engine, build a hierarchy through Chain or Named, then compare what the transform reports
 * with fixed expected values. Parameterised suites feed table rows to one test body, so a new case
 * is usually a new row. Vectors are compared by Near and rotations by SameRotation. The expected
 * numbers rest on a yaw of +90 degrees carrying +Z to +X and +X to -Z.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {
namespace {

constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
  // Every component must be within the tolerance on its own. A NaN component fails, because a
  // comparison with NaN is false.
  if (glm::all(glm::lessThan(glm::abs(actual - expected), glm::vec3(kTolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// The same rotation, whichever of the two quaternions for it each side holds.
::testing::AssertionResult SameRotation(glm::quat a, glm::quat b) {
  // The dot product of unit quaternions is the cosine of half the angle between the rotations, and
  // its sign flips between q and -q, hence the abs. A threshold of 0.9999 accepts rotations up to
  // about 1.6 degrees apart.
  if (std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1.0f - kTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << glm::to_string(a) << " is not " << glm::to_string(b);
}

// The defaults are the identity pose, so a row can write {} for an unmoved link or give only the
// leading fields.
struct Pose {
  glm::vec3 position{0.0f};
  glm::vec3 euler{0.0f};
  glm::vec3 scale{1.0f};
};

// A chain of objects, each the child of the one before, with these local poses.
Transform* Chain(const std::vector<Pose>& poses) {
  // The first link gets a null parent and so becomes a root. An empty list would return null.
  Transform* parent = nullptr;
  for (const Pose& pose : poses) {
    Transform* t = GameObject::Create("link" + std::to_string(poses.size()))->transform();
    // Attached before the pose is set, so that the local setters below have the last word on the
    // pose relative to this parent.
    t->SetParent(parent, false);
    t->SetLocalPosition(pose.position);
    t->SetLocalEulerAngles(pose.euler);
    t->SetLocalScale(pose.scale);
    parent = t;
  }
  return parent;
}

class TransformTest : public ::testing::Test {
 protected:
  // Must be alive before the first GameObject::Create, which puts objects in this engine's scene
  // without being handed it. As a base-class member it is built before any derived fixture's
  // constructor runs, and each test gets a fresh one.
  Engine engine;
};

// --- local and world ----------------------------------------------------------------------------

struct PointCase {
  const char* name;
  std::vector<Pose> chain;  // root first; the last one is the transform under test
  // A point in the space of the last link, and below it the same point in world space.
  glm::vec3 local;
  glm::vec3 world;
};

class TransformPointTest : public TransformTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(TransformPointTest, LocalAndWorldAgree) {
  const PointCase& c = GetParam();
  Transform* leaf = Chain(c.chain);
  EXPECT_TRUE(Near(leaf->TransformPoint(c.local), c.world));
  // The inverse only exists because no row uses a zero scale.
  EXPECT_TRUE(Near(leaf->InverseTransformPoint(c.world), c.local));
  // The w of 1 makes the matrix apply its translation; with 0 the point would be treated as a
  // direction.
  EXPECT_TRUE(Near(glm::vec3(leaf->localToWorldMatrix() * glm::vec4(c.local, 1)), c.world));

  // Directions turn with the chain but keep their length.
  const glm::vec3 forward = leaf->TransformDirection({0, 0, 1});
  EXPECT_NEAR(glm::length(forward), 1.0f, kTolerance);
  EXPECT_TRUE(Near(forward, leaf->rotation() * glm::vec3(0, 0, 1)));
  EXPECT_TRUE(Near(leaf->InverseTransformDirection(forward), {0, 0, 1}));

  // A world position set through the chain reads back.
  leaf->SetPosition(c.world + glm::vec3(1, -2, 3));
  EXPECT_TRUE(Near(leaf->position(), c.world + glm::vec3(1, -2, 3)));
}

// Each link applies scale, then rotation, then translation, from the leaf up. In
// RotatedScaledParentOffsetPoint, (0,0,1) becomes (1,0,1) in the parent, doubles to (2,0,2), turns
// to (2,0,-2) and moves to (12,0,-2). In UnevenlyScaledGrandparent, the leaf origin (1,0,0) turns
// to (0,1,0), moves to (1,1,0), stretches to (1,2,0) and ends at (1,7,0).
const PointCase kPointCases[] = {
    {"Root", {{}}, {1, 2, 3}, {1, 2, 3}},
    {"TranslatedParent", {{{10, 0, 0}}, {{1, 0, 0}}}, {0, 0, 0}, {11, 0, 0}},
    {"RotatedScaledParent",
     {{{10, 0, 0}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}}},
     {0, 0, 0},
     {10, 0, -2}},
    {"RotatedScaledParentOffsetPoint",
     {{{10, 0, 0}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}}},
     {0, 0, 1},
     {12, 0, -2}},
    {"UnevenlyScaledGrandparent",
     {{{0, 5, 0}, {0, 0, 0}, {1, 2, 1}}, {{1, 0, 0}, {0, 0, 90}}, {{1, 0, 0}}},
     {0, 0, 0},
     {1, 7, 0}},
    {"RotatedInsideRotated", {{{}, {0, 90, 0}}, {{0, 0, 5}, {0, 90, 0}}}, {0, 0, 1}, {5, 0, -1}},
    {"ScaledLeaf", {{{1, 1, 1}}, {{0, 0, 0}, {0, 0, 0}, {3, 3, 3}}}, {1, 0, 0}, {4, 1, 1}},
};

// The row's name becomes the test's suffix, so names must be unique within the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Chains, TransformPointTest, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, MovingAnAncestorMovesDescendantsAlreadyRead) {
  Transform* leaf = Chain({{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}});
  Transform* root = leaf->root();
  // This read comes before the moves on purpose: a world pose remembered here would show up as
  // stale in the checks that follow.
  EXPECT_TRUE(Near(leaf->position(), {1, 1, 1}));
  root->SetLocalPosition({5, 0, 0});
  EXPECT_TRUE(Near(leaf->position(), {5, 1, 1}));
  // Two changes at different levels before one read. The leaf's (0,0,1) doubles to (0,0,2), its
  // parent's offset gives (0,1,2), the half turn gives (0,1,-2), and the root's position gives
  // (5,1,-2).
  leaf->parent()->SetLocalScale({2, 2, 2});
  root->SetLocalEulerAngles({0, 180, 0});
  EXPECT_TRUE(Near(leaf->position(), {5, 1, -2}));
}

// --- re-parenting -------------------------------------------------------------------------------

struct ParentCase {
  const char* name;
  std::vector<Pose> parentChain;
};

class SetParentTest : public TransformTest, public ::testing::WithParamInterface<ParentCase> {};

// Takes one child through three steps that build on each other: attach keeping the world pose,
// detach keeping it, then attach again keeping the local pose.
TEST_P(SetParentTest, WorldPoseStaysUnlessAskedOtherwise) {
  const glm::vec3 position{1, 2, 3}, euler{10, 20, 30};
  Transform* parent = Chain(GetParam().parentChain);
  Transform* child = GameObject::Create("child")->transform();
  child->SetPosition(position);
  child->SetEulerAngles(euler);
  const glm::quat rotation = child->rotation();

  child->SetParent(parent, true);
  EXPECT_EQ(child->parent(), parent);
  EXPECT_TRUE(Near(child->position(), position));
  EXPECT_TRUE(SameRotation(child->rotation(), rotation));
  // Keeping the world scale at 1 means the local scale must cancel the parent's: under a parent
  // scaled by 2 it becomes 0.5.
  EXPECT_TRUE(Near(child->lossyScale(), {1, 1, 1}));

  // Without a parent, local and world values are the same, so the local fields must return to the
  // starting pose. This also sets up the next step, which relies on those local values.
  child->SetParent(nullptr, true);
  EXPECT_TRUE(Near(child->localPosition(), position));
  EXPECT_TRUE(SameRotation(child->localRotation(), rotation));
  EXPECT_TRUE(Near(child->localScale(), {1, 1, 1}));

  // With false the local numbers stay and the world pose changes. Under the Translated parent,
  // (1,2,3) lands at (5,-3,9).
  child->SetParent(parent, false);
  EXPECT_TRUE(Near(child->localPosition(), position));
  EXPECT_TRUE(Near(child->position(), parent->TransformPoint(position)));
  // The parent's rotation stands on the left because it is applied after the child's own.
  EXPECT_TRUE(SameRotation(child->rotation(), parent->rotation() * rotation));
}

// Every scale here is uniform. An uneven scale above a turned child could shear it, and no local
// position, rotation and scale could then restore the world pose exactly.
const ParentCase kParentCases[] = {
    {"Identity", {{}}},
    {"Translated", {{{4, -5, 6}}}},
    {"Turned", {{{0, 0, 0}, {0, 90, 0}}}},
    {"TurnedScaledAndMoved", {{{7, 1, -2}, {30, 45, 60}, {2, 2, 2}}}},
    {"UnderAScaledTurnedGrandparent", {{{0, 3, 0}, {0, -90, 0}, {0.5f, 0.5f, 0.5f}}, {{1, 1, 1}}}},
};

INSTANTIATE_TEST_SUITE_P(Parents, SetParentTest, ::testing::ValuesIn(kParentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, SetParentRefusesACycle) {
  Transform* leaf = Chain({{}, {}, {}});
  Transform* root = leaf->root();
  // The leaf is a descendant of the root, so this would close a loop in which no walk up the
  // parents reaches a null one. The call must leave the hierarchy as it was.
  root->SetParent(leaf);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(leaf->root(), root);
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndLeaveTheOldParent) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  Transform* x = GameObject::Create("x")->transform();
  Transform* y = GameObject::Create("y")->transform();
  x->SetParent(a);
  y->SetParent(a);
  EXPECT_EQ(a->children(), (std::vector<Transform*>{x, y}));
  // Sibling indices count from zero in the order of attachment.
  EXPECT_EQ(y->GetSiblingIndex(), 1);
  x->SetParent(b);
  EXPECT_EQ(a->children(), (std::vector<Transform*>{y}));
  EXPECT_EQ(b->GetChild(0), x);
  // An index past the last child gives null.
  EXPECT_EQ(b->GetChild(1), nullptr);
}

// --- rotation -----------------------------------------------------------------------------------

struct RotateAroundCase {
  const char* name;
  glm::vec3 start;
  glm::vec3 point;
  glm::vec3 axis;
  float degrees;
  glm::vec3 end;
  // The object's world forward after the turn; it starts unrotated, facing (0,0,1).
  glm::vec3 forward;
};

class RotateAroundTest : public TransformTest,
                         public ::testing::WithParamInterface<RotateAroundCase> {};

// Checks both effects of the call: the position orbits the point, and the orientation turns by the
// same angle.
TEST_P(RotateAroundTest, MovesAndTurns) {
  const RotateAroundCase& c = GetParam();
  Transform* t = GameObject::Create("t")->transform();
  t->SetPosition(c.start);
  t->RotateAround(c.point, c.axis, c.degrees);
  EXPECT_TRUE(Near(t->position(), c.end));
  EXPECT_TRUE(Near(t->forward(), c.forward));
}

// The offset from the point is what turns. In QuarterTurnAboutAPoint, (1,0,0) less (2,0,0) is
// (-1,0,0), which turns to (0,0,1), and adding the point back gives (2,0,1). The axis of length 2
// must turn by the same 90 degrees as a unit one.
const RotateAroundCase kRotateAroundCases[] = {
    {"QuarterTurnAboutTheOrigin", {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 90, {0, 0, -1}, {1, 0, 0}},
    {"QuarterTurnAboutAPoint", {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, 90, {2, 0, 1}, {1, 0, 0}},
    {"AxisOfAnyLength", {1, 0, 0}, {0, 0, 0}, {0, 0, 2}, 90, {0, 1, 0}, {0, 0, 1}},
    {"HalfTurnBackwards", {0, 0, 3}, {0, 0, 0}, {0, 1, 0}, -180, {0, 0, -3}, {0, 0, -1}},
    {"PointOnTheAxisOnlyTurns", {0, 5, 0}, {0, 0, 0}, {0, 1, 0}, 90, {0, 5, 0}, {1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RotateAroundTest, ::testing::ValuesIn(kRotateAroundCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, RotateAroundWorksInWorldSpaceUnderATurnedScaledParent) {
  Transform* parent = Chain({{{5, 0, 0}, {0, 45, 0}, {2, 2, 2}}});
  Transform* child = GameObject::Create("child")->transform();
  child->SetParent(parent, false);
  child->SetLocalPosition({1, 0, 0});
  const glm::vec3 before = child->position();
  child->RotateAround({0, 0, 0}, {0, 1, 0}, 180);
  // A half turn about the world Y axis negates x and z. The child starts near (6.41, 0, -1.41), so
  // reading the point in the parent's space would send it elsewhere.
  EXPECT_TRUE(Near(child->position(), {-before.x, before.y, -before.z}));
}

// Euler angles are applied about Z, then X, then Y: each row tells those orders apart.
struct EulerOrderCase {
  glm::vec3 euler;
  glm::vec3 vector;
  glm::vec3 turned;
};

class EulerOrderTest : public ::testing::TestWithParam<EulerOrderCase> {};

TEST_P(EulerOrderTest, TurnsZThenXThenY) {
  const EulerOrderCase& c = GetParam();
  EXPECT_TRUE(Near(QuatFromEuler(c.euler) * c.vector, c.turned));
}

// The first three rows fix the direction of each single turn. In the fourth, X takes (0,0,1) to
// (0,-1,0), which Y leaves alone; Y first would have ended at (1,0,0).
INSTANTIATE_TEST_SUITE_P(
    Rows, EulerOrderTest,
    ::testing::Values(EulerOrderCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                      EulerOrderCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                      EulerOrderCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                      EulerOrderCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},   // X before Y
                      EulerOrderCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},    // Z before X
                      EulerOrderCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}}));  // Z before Y

class EulerRoundTripTest : public TransformTest, public ::testing::WithParamInterface<glm::vec3> {};

TEST_P(EulerRoundTripTest, AnglesComeBackAsGiven) {
  const glm::vec3 euler = GetParam();
  EXPECT_TRUE(Near(EulerFromQuat(QuatFromEuler(euler)), euler));
  // The parent's yaw of 30 separates local from world angles: setting a world yaw of 45 needs a
  // local yaw of 15, so mixing up the two accessors would fail.
  Transform* parent = Chain({{{}, {0, 30, 0}}});
  Transform* t = GameObject::Create("t")->transform();
  t->SetParent(parent, false);
  t->SetLocalEulerAngles(euler);
  EXPECT_TRUE(Near(t->localEulerAngles(), euler));
  t->SetEulerAngles(euler);
  EXPECT_TRUE(Near(t->eulerAngles(), euler));
}

// Near compares the numbers, not the turns they stand for, so X stays between -90 and 90 and the
// others between -180 and 180. A yaw of -179 read back as 181 would fail.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(glm::vec3(0, 0, 0), glm::vec3(30, 0, 0),
                                           glm::vec3(0, 45, 0), glm::vec3(0, 0, 60),
                                           glm::vec3(10, 20, 30), glm::vec3(-45, 170, -120),
                                           glm::vec3(80, 10, -10), glm::vec3(0, -179, 0)));

// Angles outside the range the read-back uses, or at the pole, give other numbers for the same
// rotation.
class EulerSameRotationTest : public ::testing::TestWithParam<glm::vec3> {};

TEST_P(EulerSameRotationTest, ReadBackMeansTheSameRotation) {
  const glm::quat q = QuatFromEuler(GetParam());
  EXPECT_TRUE(SameRotation(QuatFromEuler(EulerFromQuat(q)), q));
}

// An X of 120 is the same rotation as (60,180,180). At an X of 90 or -90, Y and Z turn about one
// line, so only their combination can be recovered.
INSTANTIATE_TEST_SUITE_P(Angles, EulerSameRotationTest,
                         ::testing::Values(glm::vec3(0, 270, 0), glm::vec3(0, 0, 400),
                                           glm::vec3(120, 0, 0), glm::vec3(90, 30, 0),
                                           glm::vec3(-90, 0, 45), glm::vec3(180, 180, 180)));

// --- finding by path ----------------------------------------------------------------------------

enum class Api { GameObjectFind, TransformFindFromRoot, ScenePath };

struct FindCase {
  Api api;
  const char* query;
  const char* found;  // the path of the object found, "" for none
};

class FindTest : public TransformTest, public ::testing::WithParamInterface<FindCase> {
 protected:
  // Root/A/B/C, Root/Off (inactive)/Hidden, Other
  FindTest() {
    root = GameObject::Create("Root")->transform();
    Transform* a = Named("A", root);
    Named("C", Named("B", a));
    Transform* off = Named("Off", root);
    Named("Hidden", off);
    // Only Off is switched off. Hidden keeps its own flag, so the rows that miss it show that an
    // inactive ancestor counts.
    off->gameObject()->SetActive(false);
    Named("Other", nullptr);
  }
  // A null parent leaves the new object at the root of the scene.
  static Transform* Named(const char* name, Transform* parent) {
    Transform* t = GameObject::Create(name)->transform();
    t->SetParent(parent, false);
    return t;
  }
  Transform* root = nullptr;
};

TEST_P(FindTest, FindsByNameOrPath) {
  const FindCase& c = GetParam();
  GameObject* found = nullptr;
  switch (c.api) {
    case Api::GameObjectFind:
      found = GameObject::Find(c.query);
      break;
    case Api::TransformFindFromRoot:
      if (Transform* t = root->Find(c.query)) found = t->gameObject();
      break;
    case Api::ScenePath:
      found = engine.scene().FindPath(c.query);
      break;
  }
  // No result is turned into an empty string to match the table. Comparing full paths also shows
  // which object was found, not merely that one was.
  EXPECT_EQ(found != nullptr ? found->Path() : "", c.found) << c.query;
}

// GameObjectFind takes a bare name at any depth, while TransformFindFromRoot starts at Root's
// direct children. Root/Off/Hidden is missed by the first API but found by the other two, which do
// not skip inactive objects.
INSTANTIATE_TEST_SUITE_P(
    Queries, FindTest,
    ::testing::Values(FindCase{Api::GameObjectFind, "Root", "Root"},
                      FindCase{Api::GameObjectFind, "C", "Root/A/B/C"},
                      FindCase{Api::GameObjectFind, "Root/A/B/C", "Root/A/B/C"},
                      FindCase{Api::GameObjectFind, "A/B", ""},  // paths start at a root
                      FindCase{Api::GameObjectFind, "Root/A/X", ""},
                      FindCase{Api::GameObjectFind, "Hidden", ""},  // inactive ones are not found
                      FindCase{Api::GameObjectFind, "Root/Off/Hidden", ""},
                      FindCase{Api::GameObjectFind, "Other", "Other"},
                      FindCase{Api::TransformFindFromRoot, "A", "Root/A"},
                      FindCase{Api::TransformFindFromRoot, "A/B/C", "Root/A/B/C"},
                      FindCase{Api::TransformFindFromRoot, "C", ""},  // direct children only
                      FindCase{Api::TransformFindFromRoot, "A/C", ""},
                      FindCase{Api::TransformFindFromRoot, "Off/Hidden", "Root/Off/Hidden"},
                      FindCase{Api::ScenePath, "Root/Off/Hidden", "Root/Off/Hidden"},
                      FindCase{Api::ScenePath, "Other", "Other"},
                      FindCase{Api::ScenePath, "Root/B", ""}));

}  // namespace
}  // namespace squall
