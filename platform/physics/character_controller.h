#pragma once

#include <glm/vec3.hpp>

#include "platform/physics/collider.h"

namespace squall {

// Moves its object as a capsule: slides along walls and solid props, climbs small steps, stands
// on the ground. Triggers never block it. It is itself a collider that others' queries find.
class CharacterController : public Collider {
 public:
  static void DeclareFields(Fields<CharacterController>& f);

  float radius = 0.5f;
  float height = 2.0f;
  glm::vec3 center{0.0f, 1.0f, 0.0f};
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;
  float skinWidth = 0.02f;

  // Moves by `motion` (world units), resolving collisions.
  void Move(glm::vec3 motion);
  bool isGrounded() const { return isGrounded_; }
  glm::vec3 velocity() const { return velocity_; }

 private:
  ColliderId CreateShape(const ColliderPose& pose) override;
  bool isGrounded_ = false;
  glm::vec3 velocity_{0.0f};
};

}  // namespace squall
