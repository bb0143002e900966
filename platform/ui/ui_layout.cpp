#include "platform/ui/ui_layout.h"

#include <cmath>

#include <glm/matrix.hpp>

namespace squall {

bool UiLayout::ToLocal(glm::vec2 screen, glm::vec2& local) const {
  const float det = glm::determinant(toScreen);
  // Far below any real layout: pixel-sized rects at a tiny canvas scale still clear it easily.
  if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
  const glm::vec3 p = glm::inverse(toScreen) * glm::vec3(screen, 1.0f);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  local = {p.x, p.y};
  return true;
}

std::array<glm::vec2, 4> UiLayout::ScreenCorners() const {
  const glm::vec2 lo = rect.min(), hi = rect.max();
  return {ToScreen(lo), ToScreen({lo.x, hi.y}), ToScreen(hi), ToScreen({hi.x, lo.y})};
}

uint64_t NextLayoutStamp() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace squall
