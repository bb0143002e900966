#pragma once

#include <cstdint>

#include "platform/data/fields.h"
#include "platform/physics/collider_id.h"
#include "platform/physics/collider_pose.h"
#include "platform/scene/component.h"

namespace squall {

// Base of the colliders: a shape in the collision world that follows its object. A disabled
// collider (the component disabled, or its object inactive) is invisible to every query.
// Triggers are found by overlap queries but never block the character mover.
class Collider : public Component {
 public:
  bool isTrigger = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  ~Collider() override;

  // Puts the shape where the object is now (the physics world calls this before queries).
  void SyncPose();
  ColliderId colliderId() const { return shape_; }

 protected:
  // Creates the shape in the world at `pose` and returns its id.
  virtual ColliderId CreateShape(const ColliderPose& pose) = 0;
  ColliderPose CurrentPose() const;
  void Release();
  void WatchMoves(bool watch);

  ColliderId shape_;
  uint64_t syncedVersion_ = ~0ull;  // transform version the world last saw

 private:
  friend class PhysicsWorld;
  size_t registryIndex_ = ~size_t{0};  // place in the physics world's list, while registered
};

// Registers BoxCollider, MeshCollider and CharacterController for scene files.
void RegisterPhysicsComponents();

}  // namespace squall
