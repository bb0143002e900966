/*
 * Moves a character's capsule through the collision world and writes the outcome back to its
 * transform. Move passes the motion and current settings to the world, which resolves collisions.
 * Ground state and velocity come from the last completed Move and are not refreshed between calls.
 */
#include "platform/physics/character_controller.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace squall {

void CharacterController::DeclareFields(Fields<CharacterController>& f) {
  f.Setting("radius", &CharacterController::radius)
      .Setting("height", &CharacterController::height)
      .Setting("center", &CharacterController::center)
      .Setting("stepOffset", &CharacterController::stepOffset)
      .Setting("slopeLimit", &CharacterController::slopeLimit)
      .Setting("skinWidth", &CharacterController::skinWidth)
      .Computed("isGrounded", [](const CharacterController& c) { return c.isGrounded(); })
      .Computed("velocity", [](const CharacterController& c) { return c.velocity(); });
}

ColliderId CharacterController::CreateShape(const ColliderPose& pose) {
  return PhysicsWorld::Get().world().AddCapsule(pose, radius, height, center,
                                                PhysicsWorld::UserOf(this));
}

void CharacterController::Move(glm::vec3 motion) {
  if (!shape_.valid() || !isActiveAndEnabled()) return;
  PhysicsWorld& physics = PhysicsWorld::Get();
  // The mover starts from the pose stored in the world, so pending transform changes must reach it
  // first.
  physics.SyncPoses();
  const glm::vec3 before = transform()->position();
  CollisionWorld::MoveSettings settings;
  settings.stepOffset = stepOffset;
  settings.slopeLimitDeg = slopeLimit;
  settings.skinWidth = skinWidth;
  auto result = physics.world().MoveCapsule(shape_, motion, settings);
  if (!result) return;
  transform()->SetPosition(result->position);
  // The world already holds the new pose.
  syncedVersion_ = transform()->version();
  isGrounded_ = result->grounded;
  const float dt = Time::deltaTime();
  // Uses the distance actually covered, not the requested motion: 0.1 units in 0.02 s gives 5
  // units per second. A zero time step yields zero velocity instead of a division by zero.
  velocity_ = dt > 0 ? (result->position - before) / dt : glm::vec3(0.0f);
}

}  // namespace squall
