#pragma once

#include <vector>

#include "platform/physics/collision_world.h"

namespace squall {

class Collider;

// The running game's collision world and the colliders registered in it. Colliders add their
// shapes when enabled and take them out when destroyed; before every query the world moves the
// shapes of objects that moved since the last one.
class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  CollisionWorld& world() { return world_; }
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  // Brings every registered shape to its object's current pose.
  void SyncPoses();
  static uint64_t UserOf(const Collider* collider);
  static Collider* FromUser(uint64_t user);

 private:
  CollisionWorld world_;
  std::vector<Collider*> colliders_;
};

}  // namespace squall
