#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace squall {

// An axis-aligned rectangle: lower-left corner (x, y) and size. A UI element's rect is given in
// its own units relative to its pivot, so a pivot at the centre puts (0, 0) in the middle.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside; a rect of negative size is read from its lower to its upper corner.
  bool Contains(glm::vec2 p) const {
    const glm::vec2 lo = glm::min(min(), max()), hi = glm::max(min(), max());
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace squall
