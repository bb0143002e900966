#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace squall {

// A perspective camera. It looks along its object's local +z with x to the right and y up;
// screen points are pixels from the lower-left corner with z the depth in front of the camera
// (negative behind it). The main camera is the first enabled camera tagged "MainCamera".
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  glm::vec4 backgroundColor{0.53f, 0.75f, 0.92f, 1.0f};

  static Camera* main();

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  // World point seen at a screen point, `depth` in front of the camera.
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  // World → camera-local coordinates (x right, y up, z forward), ignoring the object's scale.
  glm::vec3 WorldToCameraLocal(glm::vec3 world) const;
  // Projection of camera-local points to normalised device coordinates.
  glm::mat4 ProjectionMatrix(float aspect) const;
  float aspect() const;
};

}  // namespace squall
