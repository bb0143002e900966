#include "platform/ui/graphic.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace squall {

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

glm::vec4 Graphic::drawColor() const {
  const Button* button = tintedBy_.get();
  // The button may since have been pointed at another graphic.
  if (button == nullptr || !button->isActiveAndEnabled() ||
      static_cast<const Graphic*>(button->targetGraphic()) != this) {
    return color;
  }
  return color * button->CurrentColor();
}

}  // namespace squall
