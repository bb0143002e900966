#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/scene/object.h"

namespace squall {

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld world;
  return world;
}

void PhysicsWorld::Register(Collider* collider) {
  colliders_.push_back(collider);
}

void PhysicsWorld::Unregister(Collider* collider) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), collider), colliders_.end());
}

void PhysicsWorld::SyncPoses() {
  for (Collider* c : colliders_) c->SyncPose();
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
