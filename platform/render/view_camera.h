#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace squall {

// The view the world is drawn from. World and camera axes are those of the scene data: x right,
// y up, z forward (left-handed). With the identity rotation the camera looks along +z; the
// rotation turns the camera's own axes (x right, y up, z forward) into world directions.
struct ViewCamera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fovDegrees = 60.0f;  // vertical field of view
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;

  glm::vec3 Right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return rotation * glm::vec3(0, 1, 0); }
  glm::vec3 Forward() const { return rotation * glm::vec3(0, 0, 1); }

  // World to camera space (x right, y up, z forward).
  glm::mat4 ViewMatrix() const;
  // ViewCamera space to clip space, for a viewport of the given width / height.
  glm::mat4 ProjectionMatrix(float aspect) const;

  // The point's position in camera space: x right, y up, z = depth in front of the camera.
  glm::vec3 WorldToLocal(glm::vec3 world) const;

  // Where a world point is drawn: x, y in pixels from the lower-left corner of a viewport of
  // `viewportSize` pixels; z = depth in front of the camera in world units (negative behind it,
  // where x and y come out mirrored through the screen centre, as the projection maps them).
  glm::vec3 WorldToScreen(glm::vec3 world, glm::vec2 viewportSize) const;
};

// The rotation that turns +z towards `forward` with +y as close to `up` as it can be.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));

}  // namespace squall
