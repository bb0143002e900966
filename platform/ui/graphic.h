#pragma once

#include <glm/vec4.hpp>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class RectTransform;

// Base of everything drawn on a canvas. The element fills its object's laid-out rect; with
// raycastTarget it also takes pointer events (and blocks those behind it).
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The colour as drawn: `color` times the tint of the button that uses this graphic (pressed,
  // disabled), when that button is active and enabled.
  glm::vec4 drawColor() const;

 protected:
  Graphic() = default;

 private:
  friend class Button;
  Ref<Button> tintedBy_;
};

}  // namespace squall
