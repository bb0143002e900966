#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace squall {

// What a source triangle is to the navigation mesh.
enum class NavTriangle : uint8_t {
  Ground,    // walkable where its slope and the headroom above it allow
  Obstacle,  // solid, never walked on, not even on top (walls, props, rocks)
};

// World-space triangles gathered for a navigation mesh build: the level's ground plus the
// obstacles standing on it. A triangle (a, b, c) faces up when cross(b - a, c - a) points up;
// AddQuad and AddBox wind theirs that way.
class NavGeometry {
 public:
  void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, NavTriangle surface);
  // A horizontal rectangle centred on `center`, extending halfSize.x along X and halfSize.y
  // along Z, facing up.
  void AddQuad(glm::vec3 center, glm::vec2 halfSize, NavTriangle surface);
  // An axis-aligned box with outward-facing sides (its top faces up).
  void AddBox(glm::vec3 center, glm::vec3 halfExtents, NavTriangle surface);
  // An indexed mesh; `indices` hold three entries per triangle into `vertices`. Indices out of
  // range are kept as given so that the build reports them.
  void AddMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
               NavTriangle surface);
  void Clear();

  std::span<const glm::vec3> Vertices() const { return vertices_; }
  std::span<const uint32_t> Indices() const { return indices_; }
  // One entry per triangle.
  std::span<const NavTriangle> Surfaces() const { return surfaces_; }

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<NavTriangle> surfaces_;
};

}  // namespace squall
