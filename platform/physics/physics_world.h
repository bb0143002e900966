#pragma once

#include <vector>

#include "platform/physics/collision_world.h"
#include "platform/scene/object.h"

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
  // Brings every registered shape to its object's current pose, at most once per phase of a
  // frame (objects move in the every-frame steps, the scans come at the end of the frame); a
  // character that moves keeps its own shape current.
  void SyncPoses();
  // The same at once, whatever the frame (tests that move things between queries).
  void SyncPosesNow();
  static uint64_t UserOf(const Collider* collider);
  static Collider* FromUser(uint64_t user);

 private:
  CollisionWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<ObjectId> moved_;  // colliders whose objects moved, reused
  uint64_t syncedStamp_ = ~0ull;
};

}  // namespace squall
