#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace squall {

template <class T>
class Fields;

// How a filled image shows part of itself; stored as its number in scene files.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A sprite drawn in the element's rect, optionally only partly (a progress bar, a draining
// circle). fillOrigin picks the side the fill grows from: for Horizontal 0 = left, 1 = right; for
// Vertical 0 = bottom, 1 = top; for Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
class Image final : public Graphic {
 public:
  std::string sprite;  // sprite name under assets/sprites, without extension; empty = white
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1 (not-a-number reads as 0).
  void SetFillAmount(float amount);

  static void DeclareFields(Fields<Image>& f);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace squall
