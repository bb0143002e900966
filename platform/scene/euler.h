#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace squall {

// Euler angles in degrees, applied about Z, then X, then Y (yaw outermost) — the convention scene
// files and the game's rotation settings use.
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

}  // namespace squall
