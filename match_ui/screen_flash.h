#pragma once

#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"

namespace squall {

// A full-screen tint that flashes up and dies away (a kill, a death, a level-up), on an Image
// that covers the screen and takes no touches.
class ScreenFlash : public Component {
 public:
  static void DeclareFields(Fields<ScreenFlash>& f);

  void Awake() override;
  void Update() override;

  // Starts at `color` (its alpha the peak) and fades to nothing over `seconds`.
  void Flash(glm::vec4 color, float seconds);

 private:
  float left_ = 0.0f;
  float length_ = 0.0f;
  glm::vec4 color_{0.0f};
};

}  // namespace squall
