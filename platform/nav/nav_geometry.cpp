/*
 * Accumulates triangles in three arrays that grow in step: vertices, three indices per triangle
 * and one surface entry per triangle. Quads and boxes are built as local corner lists and handed
 * to AddMesh, which shifts their indices past the vertices already stored. Clear empties all three
 * together.
 */
#include "platform/nav/nav_geometry.h"

#include <array>

namespace squall {

void NavGeometry::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, NavTriangle surface) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), {a, b, c});
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
  surfaces_.push_back(surface);
}

void NavGeometry::AddQuad(glm::vec3 center, glm::vec2 halfSize, NavTriangle surface) {
  const glm::vec3 x{halfSize.x, 0.0f, 0.0f};
  // The second component of halfSize runs along Z, since the quad lies flat.
  const glm::vec3 z{0.0f, 0.0f, halfSize.y};
  const std::array<glm::vec3, 4> corners{center - x - z, center - x + z, center + x + z,
                                         center + x - z};
  // With positive half sizes, (b - a) x (c - a) points to +Y, so both triangles face up.
  const std::array<uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
  AddMesh(corners, indices, surface);
}

void NavGeometry::AddBox(glm::vec3 center, glm::vec3 halfExtents, NavTriangle surface) {
  const glm::vec3& h = halfExtents;
  // Corners 0-3 are the bottom, 4-7 the top, both in the same order around the box.
  const std::array<glm::vec3, 8> corners{
      center + glm::vec3{-h.x, -h.y, -h.z}, center + glm::vec3{-h.x, -h.y, h.z},
      center + glm::vec3{h.x, -h.y, h.z},   center + glm::vec3{h.x, -h.y, -h.z},
      center + glm::vec3{-h.x, h.y, -h.z},  center + glm::vec3{-h.x, h.y, h.z},
      center + glm::vec3{h.x, h.y, h.z},    center + glm::vec3{h.x, h.y, -h.z}};
  const std::array<uint32_t, 36> indices{
      4, 5, 6, 4, 6, 7,  // top, facing up
      0, 2, 1, 0, 3, 2,  // bottom, facing down
      0, 1, 5, 0, 5, 4,  // -X
      3, 7, 6, 3, 6, 2,  // +X
      0, 4, 7, 0, 7, 3,  // -Z
      1, 2, 6, 1, 6, 5,  // +Z
  };
  AddMesh(corners, indices, surface);
}

void NavGeometry::AddMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                          NavTriangle surface) {
  // Must be read before the insert: with 4 vertices stored, incoming index 2 becomes 6.
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (uint32_t index : indices) indices_.push_back(base + index);
  // A box's 36 indices add 12 entries; indices must come in whole triples to keep surfaces
  // aligned.
  surfaces_.insert(surfaces_.end(), indices.size() / 3, surface);
}

void NavGeometry::Clear() {
  vertices_.clear();
  indices_.clear();
  surfaces_.clear();
}

}  // namespace squall
