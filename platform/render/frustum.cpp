#include "platform/render/frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace squall {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Each plane is the fourth row plus or minus one of the others (Gribb and Hartmann).
  const glm::mat4 rows = glm::transpose(m);
  Frustum f;
  for (int axis = 0; axis < 3; ++axis) {
    f.planes[static_cast<size_t>(axis * 2)] = rows[3] + rows[axis];
    f.planes[static_cast<size_t>(axis * 2 + 1)] = rows[3] - rows[axis];
  }
  for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

bool Frustum::Intersects(glm::vec3 center, float radius) const {
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace squall
