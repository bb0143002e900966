#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace squall {

// The sun of a location: a directional light shining along its object's forward (+z) axis, with
// the ambient light and the distance fog that go with it.
class Light : public Component {
 public:
  glm::vec4 color{1.0f, 0.97f, 0.9f, 1.0f};
  float intensity = 1.0f;
  glm::vec4 ambientColor{0.45f, 0.5f, 0.6f, 1.0f};
  glm::vec4 fogColor{0.62f, 0.78f, 0.92f, 1.0f};
  float fogStart = 60.0f;
  float fogEnd = 220.0f;
  bool shadows = true;

  glm::vec3 direction() const;
  // The first active light of the running scene, or nullptr.
  static Light* Main();
};

}  // namespace squall
