#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace squall {

// The six planes of a view volume, taken from a view-projection matrix (GL clip conventions).
struct Frustum {
  std::array<glm::vec4, 6> planes{};  // xyz = inward unit normal, w = offset

  static Frustum FromMatrix(const glm::mat4& viewProjection);
  // True unless the sphere lies wholly outside some plane (so a few near misses count as in).
  bool Intersects(glm::vec3 center, float radius) const;
};

}  // namespace squall
