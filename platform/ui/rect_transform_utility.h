#pragma once

#include <glm/vec2.hpp>

namespace squall {

class RectTransform;

// Conversions between screen pixels and UI element space.
class RectTransformUtility {
 public:
  // The screen point in `rect`'s own space: relative to its pivot, in its units (the canvas
  // scale, every rotation and scale above and on the element undone). `camera` is the camera of
  // the press; overlay canvases pass nullptr and it is not used. False only when the point can't
  // be mapped (no element, or a zero scale); `local` is then left alone.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                 const void* camera, glm::vec2& local);
  // True when the screen point falls inside the element's laid-out rect (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint,
                                           const void* camera = nullptr);
};

}  // namespace squall
