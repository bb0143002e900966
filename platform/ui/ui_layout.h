#pragma once

#include <array>
#include <cstdint>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/ui/rect.h"

namespace squall {

// Where one UI element lies on the screen: its rect in its own units (relative to its pivot) and
// the 2D affine map from those units to screen pixels (canvas scale, every ancestor's placement,
// rotation about z and scale, then its own).
struct UiLayout {
  Rect rect;
  glm::mat3 toScreen{1.0f};
  float scaleFactor = 1.0f;  // the canvas's

  glm::vec2 ToScreen(glm::vec2 local) const {
    const glm::vec3 p = toScreen * glm::vec3(local, 1.0f);
    return {p.x, p.y};
  }
  // Maps a screen point into the element's units; false when the map can't be inverted (a scale
  // of zero somewhere above or on the element).
  bool ToLocal(glm::vec2 screen, glm::vec2& local) const;
  // Lower-left, upper-left, upper-right, lower-right, in screen pixels.
  std::array<glm::vec2, 4> ScreenCorners() const;
};

// A fresh number for a layout just worked out, never handed out twice: a layout kept with its
// number can be told from any other by the number alone.
uint64_t NextLayoutStamp();

}  // namespace squall
