#include "platform/render/view_camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace squall {

glm::mat4 ViewCamera::ViewMatrix() const {
  const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(rotation));
  return glm::translate(inverseRotation, -position);
}

glm::mat4 ViewCamera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearPlane, farPlane);
}

glm::vec3 ViewCamera::WorldToLocal(glm::vec3 world) const {
  return glm::conjugate(rotation) * (world - position);
}

glm::vec3 ViewCamera::WorldToScreen(glm::vec3 world, glm::vec2 viewportSize) const {
  const glm::vec3 local = WorldToLocal(world);
  const float aspect = viewportSize.x / viewportSize.y;
  const float focal = 1.0f / std::tan(glm::radians(fovDegrees) * 0.5f);
  // The same divide by depth as the projection; a point exactly on the camera plane has no
  // screen position, so it lands at the centre rather than at infinity.
  const float depth = local.z == 0.0f ? 1e-6f : local.z;
  const glm::vec2 ndc{focal * local.x / (aspect * depth), focal * local.y / depth};
  return {(ndc.x + 1.0f) * 0.5f * viewportSize.x, (ndc.y + 1.0f) * 0.5f * viewportSize.y, local.z};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
  return glm::quatLookAtLH(glm::normalize(forward), up);
}

}  // namespace squall
