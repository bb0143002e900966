/*
 * Converts between Euler angles in degrees and quaternions, reading the angles back from entries
 * of the rotation matrix.
 */
#include "platform/scene/euler.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace squall {

glm::quat QuatFromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromQuat(glm::quat q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; for R = Ry * Rx * Rz the (row 1, col 2) entry is -sin(x).
  const float sx = -m[2][1];
  float x, y, z;
  // Within about 0.26 degrees of ±90 pitch, yaw and roll turn about the same axis, so roll is set
  // to 0 and yaw takes both: (90, 30, 10) comes back as (90, 20, 0).
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return glm::degrees(glm::vec3(x, y, z));
}

}  // namespace squall
