#pragma once

// The character mover's passes over Bullet sweeps. Internal to the physics module.

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <glm/vec3.hpp>

#include "platform/physics/collision_world.h"

namespace squall {

// A collision object blocks the mover when its second user index carries this flag; the world
// clears it for triggers.
constexpr int kBlocksMovement = 1;

// One move of an upright capsule whose centre is given in world space. `self` is the capsule's
// own collision object (never an obstacle to itself); its transform is used as scratch.
class CapsuleMover {
 public:
  struct Outcome {
    glm::vec3 centre{0.0f};
    bool grounded = false;
    bool hitSides = false;
  };

  CapsuleMover(btCollisionWorld& world, btCollisionObject& self, const btCapsuleShape& shape,
               const CollisionWorld::MoveSettings& settings);

  Outcome Move(glm::vec3 centre, glm::vec3 displacement);

 private:
  struct Hit {
    bool hit = false;
    float distance = 0.0f;  // travelled before touching, along the motion
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
  };
  // How the downward part of a pass ended.
  struct Landing {
    bool supported = false;  // resting on walkable ground, or on the edge of a walkable ledge
    bool slidSteep = false;  // slid along steep ground on the way
    float supportY = 0.0f;   // height of the contact it rests on
  };

  Outcome Pass(glm::vec3 centre, glm::vec3 displacement, float stepOffset, Landing& landing) const;
  Hit Sweep(glm::vec3 from, glm::vec3 motion) const;
  Hit Ray(glm::vec3 from, glm::vec3 to) const;
  glm::vec3 Advance(glm::vec3 from, glm::vec3 motion, const Hit& hit) const;
  glm::vec3 Recover(glm::vec3 centre);
  glm::vec3 Rise(glm::vec3 centre, float amount, float& risen) const;
  glm::vec3 Slide(glm::vec3 centre, glm::vec3 motion, float feetY, bool& hitSides) const;
  glm::vec3 Descend(glm::vec3 centre, float amount, Landing& landing) const;
  bool StandsOn(const Hit& hit, glm::vec3 centre) const;
  bool Walkable(glm::vec3 normal) const { return normal.y >= minGroundNormalY_; }

  btCollisionWorld& world_;
  btCollisionObject& self_;
  const btCapsuleShape& shape_;
  float halfHeight_;
  float stepOffset_;
  float skin_;
  float minGroundNormalY_;
};

}  // namespace squall
