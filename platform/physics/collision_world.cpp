#include "platform/physics/collision_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/bullet_math.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/collision_mesh_impl.h"

namespace squall {
namespace {

enum class ShapeKind { Box, Mesh, Capsule };

// Bullet's solvers degrade on shapes of zero thickness; nothing in a scene is thinner than this.
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;  // Bullet's default rounding of box edges

bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One collider. Bullet objects live behind pointers so that growing the slot array moves nothing
// Bullet holds on to.
struct Slot {
  uint32_t generation = 1;  // starts above zero so that a default handle never matches
  bool live = false;
  bool enabled = true;
  bool trigger = false;
  ShapeKind kind = ShapeKind::Box;
  uint64_t user = 0;
  uint64_t order = 0;      // when it was added; defines the order of query results
  uint32_t queryMark = 0;  // the last overlap query that reported it
  ColliderPose pose;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // box: size across; capsule: (radius, height, unused)
  std::shared_ptr<const CollisionMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
};

// The box as it stands after the owner's scale, with its edges rounded no more than it is thick.
btBoxShape MakeBox(glm::vec3 size, glm::vec3 scale) {
  const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(kMinExtent));
  btBoxShape box(ToBt(half));
  box.setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
  return box;
}

btCapsuleShape MakeCapsule(float radius, float height, glm::vec3 scale) {
  const float r =
      std::max(std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.z)), kMinExtent);
  const float h = std::max(std::abs(height * scale.y), 2.0f * r);
  return btCapsuleShape(r, h - 2.0f * r);
}

// Where the shape's own origin sits: boxes and capsules are offset by their centre.
btTransform ShapeTransform(const Slot& slot) {
  const ColliderPose& pose = slot.pose;
  if (slot.kind == ShapeKind::Mesh) return MakeTransform(pose.rotation, pose.position);
  const glm::vec3 origin = pose.position + pose.rotation * (slot.center * pose.scale);
  if (slot.kind == ShapeKind::Capsule) return Translation(origin);
  return MakeTransform(pose.rotation, origin);
}

// Gathers every collider touching the probe, once each, by slot.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const btCollisionObject& probe, std::vector<Slot>& slots, uint32_t mark,
                  std::vector<std::pair<uint64_t, uint64_t>>& hits)
      : probe_(probe), slots_(slots), mark_(mark), hits_(hits) {}

  bool needsCollision(btBroadphaseProxy*) const override { return true; }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (point.getDistance() > 0) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == &probe_ ? b->getCollisionObject() : a->getCollisionObject();
    Slot& slot = slots_[static_cast<size_t>(other->getUserIndex())];
    if (slot.queryMark != mark_) {
      slot.queryMark = mark_;
      hits_.emplace_back(slot.order, slot.user);
    }
    return 0;
  }

 private:
  const btCollisionObject& probe_;
  std::vector<Slot>& slots_;
  uint32_t mark_;
  std::vector<std::pair<uint64_t, uint64_t>>& hits_;
};

}  // namespace

struct CollisionWorld::Impl {
  Impl();
  ~Impl();

  Slot* Find(ColliderId id);
  ColliderId Add(const ColliderPose& pose, ShapeKind kind, std::unique_ptr<btCollisionShape> shape,
                 uint64_t user);
  void FitShape(Slot& slot);
  void Refresh(Slot& slot);
  void Attach(Slot& slot);
  void Detach(Slot& slot);

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  // Nothing here ever asks for overlapping pairs, so the broadphase keeps none: a pair cache
  // would only grow with every move.
  btNullPairCache pairs;
  btDbvtBroadphase broadphase{&pairs};
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};

  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  uint64_t nextOrder = 0;
  size_t liveCount = 0;

  btSphereShape probeShape{1.0f};
  btCollisionObject probe;
  uint32_t queryMark = 0;
  std::vector<std::pair<uint64_t, uint64_t>> hits;   // (order, user), reused by every query
  std::vector<const btCollisionObject*> candidates;  // broadphase hits, reused too
};

CollisionWorld::Impl::Impl() {
  broadphase.m_deferedcollide = true;  // no pairs are kept, so don't look for them on every move
  probe.setCollisionShape(&probeShape);
  // Room for a big tornado's scan from the start: its first sweep allocates nothing either.
  constexpr size_t kHitsAhead = 512;
  hits.reserve(kHitsAhead);
  candidates.reserve(kHitsAhead);
}

CollisionWorld::Impl::~Impl() {
  // The world outlives the slots' objects only if they leave it first.
  for (Slot& slot : slots) {
    if (slot.live && slot.enabled) Detach(slot);
  }
}

Slot* CollisionWorld::Impl::Find(ColliderId id) {
  if (id.index >= slots.size()) return nullptr;
  Slot& slot = slots[id.index];
  return slot.live && slot.generation == id.generation ? &slot : nullptr;
}

ColliderId CollisionWorld::Impl::Add(const ColliderPose& pose, ShapeKind kind,
                                     std::unique_ptr<btCollisionShape> shape, uint64_t user) {
  uint32_t index = 0;
  if (freeSlots.empty()) {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
    freeSlots.reserve(slots.capacity());  // so that removing never allocates
  } else {
    index = freeSlots.back();
    freeSlots.pop_back();
  }
  Slot& slot = slots[index];
  slot.live = true;
  slot.kind = kind;
  slot.user = user;
  slot.order = nextOrder++;
  slot.pose = pose;
  slot.shape = std::move(shape);
  slot.object = std::make_unique<btCollisionObject>();
  slot.object->setCollisionShape(slot.shape.get());
  slot.object->setUserIndex(static_cast<int>(index));
  // Queries between two sleeping objects are skipped by Bullet; ours are never put to sleep.
  slot.object->setActivationState(DISABLE_DEACTIVATION);
  ++liveCount;
  return {index, slot.generation};
}

// Brings the Bullet shape in line with the slot's size and the owner's scale, in place.
void CollisionWorld::Impl::FitShape(Slot& slot) {
  switch (slot.kind) {
    case ShapeKind::Box:
      static_cast<btBoxShape&>(*slot.shape) = MakeBox(slot.size, slot.pose.scale);
      break;
    case ShapeKind::Capsule:
      static_cast<btCapsuleShape&>(*slot.shape) =
          MakeCapsule(slot.size.x, slot.size.y, slot.pose.scale);
      break;
    case ShapeKind::Mesh:
      slot.shape->setLocalScaling(ToBt(slot.pose.scale));
      break;
  }
}

void CollisionWorld::Impl::Refresh(Slot& slot) {
  slot.object->setWorldTransform(ShapeTransform(slot));
  slot.object->setUserIndex2(slot.trigger ? 0 : kBlocksMovement);
  if (slot.enabled) world.updateSingleAabb(slot.object.get());
}

void CollisionWorld::Impl::Attach(Slot& slot) {
  slot.object->setWorldTransform(ShapeTransform(slot));
  slot.object->setUserIndex2(slot.trigger ? 0 : kBlocksMovement);
  world.addCollisionObject(slot.object.get(), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
}

void CollisionWorld::Impl::Detach(Slot& slot) {
  world.removeCollisionObject(slot.object.get());
}

CollisionWorld::CollisionWorld() : impl_(std::make_unique<Impl>()) {}
CollisionWorld::~CollisionWorld() = default;

ColliderId CollisionWorld::AddBox(const ColliderPose& pose, glm::vec3 center, glm::vec3 size,
                                  bool trigger, uint64_t user) {
  const ColliderId id =
      impl_->Add(pose, ShapeKind::Box, std::make_unique<btBoxShape>(btVector3(1, 1, 1)), user);
  Slot& slot = impl_->slots[id.index];
  slot.center = center;
  slot.size = size;
  slot.trigger = trigger;
  impl_->FitShape(slot);
  impl_->Attach(slot);
  return id;
}

ColliderId CollisionWorld::AddMesh(const ColliderPose& pose,
                                   std::shared_ptr<const CollisionMesh> mesh, uint64_t user) {
  if (!mesh) return {};
  // Bullet takes the shared tree by non-const pointer but only reads it.
  auto* tree = const_cast<btBvhTriangleMeshShape*>(mesh->Internals().shape.get());
  const ColliderId id =
      impl_->Add(pose, ShapeKind::Mesh,
                 std::make_unique<btScaledBvhTriangleMeshShape>(tree, ToBt(pose.scale)), user);
  Slot& slot = impl_->slots[id.index];
  slot.mesh = std::move(mesh);
  impl_->Attach(slot);
  return id;
}

ColliderId CollisionWorld::AddMesh(const ColliderPose& pose, std::span<const glm::vec3> vertices,
                                   std::span<const uint32_t> indices, uint64_t user,
                                   std::string* error) {
  return AddMesh(pose, CollisionMesh::Create(vertices, indices, error), user);
}

ColliderId CollisionWorld::AddCapsule(const ColliderPose& pose, float radius, float height,
                                      glm::vec3 center, uint64_t user) {
  const ColliderId id =
      impl_->Add(pose, ShapeKind::Capsule, std::make_unique<btCapsuleShape>(1.0f, 1.0f), user);
  Slot& slot = impl_->slots[id.index];
  slot.center = center;
  slot.size = {radius, height, 0.0f};
  impl_->FitShape(slot);
  impl_->Attach(slot);
  return id;
}

bool CollisionWorld::Remove(ColliderId id) {
  Slot* slot = impl_->Find(id);
  if (!slot) return false;
  if (slot->enabled) impl_->Detach(*slot);
  // The object refers to the shape, and a mesh shape to the shared tree: release in that order.
  slot->object.reset();
  slot->shape.reset();
  const uint32_t generation = slot->generation + 1;
  *slot = Slot{};
  slot->generation = generation == 0 ? 1 : generation;
  impl_->freeSlots.push_back(id.index);
  --impl_->liveCount;
  return true;
}

bool CollisionWorld::SetPose(ColliderId id, const ColliderPose& pose) {
  Slot* slot = impl_->Find(id);
  if (!slot) return false;
  const bool rescaled = pose.scale != slot->pose.scale;
  slot->pose = pose;
  if (rescaled) impl_->FitShape(*slot);
  impl_->Refresh(*slot);
  return true;
}

bool CollisionWorld::SetBox(ColliderId id, glm::vec3 center, glm::vec3 size) {
  Slot* slot = impl_->Find(id);
  if (!slot || slot->kind != ShapeKind::Box) return false;
  slot->center = center;
  slot->size = size;
  impl_->FitShape(*slot);
  impl_->Refresh(*slot);
  return true;
}

bool CollisionWorld::SetCapsule(ColliderId id, float radius, float height, glm::vec3 center) {
  Slot* slot = impl_->Find(id);
  if (!slot || slot->kind != ShapeKind::Capsule) return false;
  slot->center = center;
  slot->size = {radius, height, 0.0f};
  impl_->FitShape(*slot);
  impl_->Refresh(*slot);
  return true;
}

bool CollisionWorld::SetEnabled(ColliderId id, bool enabled) {
  Slot* slot = impl_->Find(id);
  if (!slot) return false;
  if (slot->enabled == enabled) return true;
  slot->enabled = enabled;
  if (enabled) {
    impl_->Attach(*slot);
  } else {
    impl_->Detach(*slot);
  }
  return true;
}

bool CollisionWorld::SetTrigger(ColliderId id, bool trigger) {
  Slot* slot = impl_->Find(id);
  if (!slot) return false;
  slot->trigger = trigger;
  slot->object->setUserIndex2(trigger ? 0 : kBlocksMovement);
  return true;
}

bool CollisionWorld::Contains(ColliderId id) const {
  return impl_->Find(id) != nullptr;
}

bool CollisionWorld::IsEnabled(ColliderId id) const {
  const Slot* slot = impl_->Find(id);
  return slot && slot->enabled;
}

bool CollisionWorld::IsTrigger(ColliderId id) const {
  const Slot* slot = impl_->Find(id);
  return slot && slot->trigger;
}

size_t CollisionWorld::ColliderCount() const {
  return impl_->liveCount;
}

namespace {

// Collects the objects whose bounding boxes the query's box touches.
class CandidateCallback : public btBroadphaseAabbCallback {
 public:
  explicit CandidateCallback(std::vector<const btCollisionObject*>& out) : out_(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }

 private:
  std::vector<const btCollisionObject*>& out_;
};

// Boxes and capsules are tested exactly and cheaply by hand; only meshes need Bullet's
// narrow phase, whose penetration solver is far too costly for a sphere that swallows a box.
bool SphereTouchesBox(const Slot& slot, glm::vec3 center, float radius) {
  const glm::vec3 origin =
      slot.pose.position + slot.pose.rotation * (slot.center * slot.pose.scale);
  const glm::vec3 local = glm::inverse(slot.pose.rotation) * (center - origin);
  const glm::vec3 half =
      glm::max(glm::abs(slot.size * slot.pose.scale) * 0.5f, glm::vec3(kMinExtent));
  const glm::vec3 nearest = glm::clamp(local, -half, half);
  const glm::vec3 d = local - nearest;
  return glm::dot(d, d) <= radius * radius;
}

bool SphereTouchesCapsule(const Slot& slot, glm::vec3 center, float radius) {
  const glm::vec3 origin =
      slot.pose.position + slot.pose.rotation * (slot.center * slot.pose.scale);
  const glm::vec3 scale = slot.pose.scale;
  const float r =
      std::max(std::abs(slot.size.x) * std::max(std::abs(scale.x), std::abs(scale.z)), kMinExtent);
  const float h = std::max(std::abs(slot.size.y * scale.y), 2.0f * r);
  const float halfSegment = 0.5f * h - r;
  const float y = std::clamp(center.y - origin.y, -halfSegment, halfSegment);
  const glm::vec3 d = center - (origin + glm::vec3(0.0f, y, 0.0f));
  const float reach = radius + r;
  return glm::dot(d, d) <= reach * reach;
}

}  // namespace

void CollisionWorld::OverlapSphere(glm::vec3 center, float radius, std::vector<uint64_t>& out) {
  out.clear();
  if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) return;
  Impl& impl = *impl_;
  impl.probeShape.setUnscaledRadius(std::max(radius, kMinExtent));
  impl.probe.setWorldTransform(Translation(center));
  impl.hits.clear();
  impl.candidates.clear();
  const glm::vec3 reach(radius);
  CandidateCallback candidates(impl.candidates);
  impl.world.getBroadphase()->aabbTest(ToBt(center - reach), ToBt(center + reach), candidates);
  const uint32_t mark = ++impl.queryMark;
  OverlapCallback narrow(impl.probe, impl.slots, mark, impl.hits);
  for (const btCollisionObject* object : impl.candidates) {
    if (object == &impl.probe) continue;
    Slot& slot = impl.slots[static_cast<size_t>(object->getUserIndex())];
    if (!slot.live || slot.queryMark == mark) continue;
    bool touches = false;
    switch (slot.kind) {
      case ShapeKind::Box:
        touches = SphereTouchesBox(slot, center, radius);
        break;
      case ShapeKind::Capsule:
        touches = SphereTouchesCapsule(slot, center, radius);
        break;
      case ShapeKind::Mesh:
        impl.world.contactPairTest(&impl.probe, const_cast<btCollisionObject*>(object), narrow);
        break;
    }
    if (touches) {
      slot.queryMark = mark;
      impl.hits.emplace_back(slot.order, slot.user);
    }
  }
  std::sort(impl.hits.begin(), impl.hits.end());
  for (const auto& hit : impl.hits) out.push_back(hit.second);
}

std::optional<CollisionWorld::MoveResult> CollisionWorld::MoveCapsule(
    ColliderId id, glm::vec3 displacement, const MoveSettings& settings) {
  Slot* slot = impl_->Find(id);
  if (!slot || slot->kind != ShapeKind::Capsule) return std::nullopt;
  if (!Finite(displacement)) displacement = glm::vec3(0.0f);
  const glm::vec3 offset = slot->pose.rotation * (slot->center * slot->pose.scale);
  CapsuleMover mover(impl_->world, *slot->object, static_cast<const btCapsuleShape&>(*slot->shape),
                     settings);
  const CapsuleMover::Outcome outcome = mover.Move(slot->pose.position + offset, displacement);
  slot->pose.position = outcome.centre - offset;
  impl_->Refresh(*slot);
  return MoveResult{slot->pose.position, outcome.grounded, outcome.hitSides};
}

}  // namespace squall
