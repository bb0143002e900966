#pragma once

#include <cmath>

#include <glm/vec3.hpp>

#include "platform/nav/nav_geometry.h"

namespace squall::nav_test {

// The smallest arena that shows the navigation rules: a flat 20 x 20 square of ground centred on
// the origin with a 4 x 2 x 4 box standing in its middle.
constexpr float kArenaHalf = 10.0f;
constexpr glm::vec3 kBoxCenter{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kBoxHalf{2.0f, 1.0f, 2.0f};
constexpr float kDt = 1.0f / 60.0f;

inline NavGeometry Arena(NavTriangle boxSurface = NavTriangle::Obstacle) {
  NavGeometry geometry;
  geometry.AddQuad({0.0f, 0.0f, 0.0f}, {kArenaHalf, kArenaHalf}, NavTriangle::Ground);
  geometry.AddBox(kBoxCenter, kBoxHalf, boxSurface);
  return geometry;
}

// True when p stands on the box's footprint.
inline bool InsideBox(glm::vec3 p) {
  return std::abs(p.x - kBoxCenter.x) < kBoxHalf.x && std::abs(p.z - kBoxCenter.z) < kBoxHalf.z;
}

}  // namespace squall::nav_test
