#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"

namespace squall {

// A ring that bursts out from a point of the world and fades (a level-up), on an Image of the
// HUD drawn with the "ring" sprite.
class RingBurst : public Component {
 public:
  static void DeclareFields(Fields<RingBurst>& f);

  float seconds = 0.7f;
  float fromPixels = 60.0f;  // diameters at a 720-pixel shorter side
  float toPixels = 520.0f;

  void Awake() override;
  void Update() override;

  void Play(glm::vec3 at, glm::vec4 color);

 private:
  glm::vec3 at_{0.0f};
  glm::vec4 color_{1.0f};
  float age_ = -1.0f;  // below 0: idle
};

}  // namespace squall
