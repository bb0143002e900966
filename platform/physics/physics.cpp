/*
 * Answers an overlap query by first syncing moved shapes, then asking the collision world and
 * turning its user values back into colliders.
 */
#include "platform/physics/physics.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace squall {

void Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out) {
  PhysicsWorld& physics = PhysicsWorld::Get();
  physics.SyncPoses();
  static thread_local std::vector<uint64_t> users;
  physics.world().OverlapSphere(center, radius, users);
  out.clear();
  for (uint64_t user : users) {
    // An id whose object is gone is dropped rather than returned as null.
    if (Collider* c = PhysicsWorld::FromUser(user)) out.push_back(c);
  }
}

}  // namespace squall
