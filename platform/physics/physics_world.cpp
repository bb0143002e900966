#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace squall {

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld world;
  return world;
}

void PhysicsWorld::Register(Collider* collider) {
  if (collider->registryIndex_ < colliders_.size()) return;
  collider->registryIndex_ = colliders_.size();
  colliders_.push_back(collider);
}

void PhysicsWorld::Unregister(Collider* collider) {
  // The list's order means nothing (queries order by the collision world): the last one takes
  // the leaver's place, so unloading thousands of props stays linear.
  const size_t at = collider->registryIndex_;
  if (at >= colliders_.size() || colliders_[at] != collider) return;
  colliders_[at] = colliders_.back();
  colliders_[at]->registryIndex_ = at;
  colliders_.pop_back();
  collider->registryIndex_ = ~size_t{0};
}

void PhysicsWorld::SyncPoses() {
  const Engine* engine = Engine::Current();
  // Once per phase of a frame: the scans at the end of the frame see where the every-frame
  // steps moved everything. Outside a running frame (set-up, tests) every query syncs.
  const uint64_t stamp =
      engine != nullptr ? engine->frameCount() * 16 + static_cast<uint64_t>(engine->phase()) : 0;
  if (engine != nullptr && engine->phase() != FramePhase::Idle && stamp == syncedStamp_) return;
  syncedStamp_ = stamp;
  SyncPosesNow();
}

void PhysicsWorld::SyncPosesNow() {
  Transform::TakeMoved(moved_);
  // Nobody asked for a long while (no queries): the list may name everything many times over.
  if (moved_.size() > 2 * colliders_.size()) {
    for (Collider* c : colliders_) c->SyncPose();
    return;
  }
  for (ObjectId id : moved_) {
    if (auto* c = static_cast<Collider*>(Object::Lookup(id))) c->SyncPose();
  }
}

// Queries hand back object ids, not pointers: a collider destroyed since can't be reached.
uint64_t PhysicsWorld::UserOf(const Collider* collider) {
  const ObjectId id = collider->objectId();
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

Collider* PhysicsWorld::FromUser(uint64_t user) {
  const ObjectId id{static_cast<uint32_t>(user >> 32), static_cast<uint32_t>(user)};
  return static_cast<Collider*>(Object::Lookup(id));
}

}  // namespace squall
