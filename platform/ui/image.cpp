/*
 * Keeps an image's fill amount in range and declares the image's fields by name.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/data/fields.h"

namespace squall {

void Image::SetFillAmount(float amount) {
  // NaN is caught first because std::clamp would let it through; 1.4 becomes 1 and -0.2 becomes 0.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::DeclareFields(Fields<Image>& f) {
  f.Setting("color", &Graphic::color)
      .Setting("raycastTarget", &Graphic::raycastTarget)
      .Setting("sprite", &Image::sprite)
      .Property(
          "fillAmount", [](const Image& i) { return i.fillAmount(); },
          [](Image& i, float v) { i.SetFillAmount(v); })
      .Setting("fillMethod", &Image::fillMethod)
      .Setting("fillOrigin", &Image::fillOrigin)
      .Setting("preserveAspect", &Image::preserveAspect);
}

}  // namespace squall
