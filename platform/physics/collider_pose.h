#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace squall {

// Where a collider's owner stands in the world: its world position, rotation and scale. Collider
// shapes are given in the owner's local space and follow it through this pose.
struct ColliderPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

}  // namespace squall
