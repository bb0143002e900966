#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace squall {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
};

// Triangles ready for upload: three indices per triangle, wound so that the cross product
// (b − a) × (c − a) points out of the surface, the same as the vertex normals.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};

  // True when some vertex colour is not fully opaque, so the mesh must be drawn blended.
  bool HasTranslucency() const;
};

}  // namespace squall
