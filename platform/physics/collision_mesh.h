#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <glm/vec3.hpp>

namespace squall {

// Static triangles with their bounding-volume tree, built once and shared by every mesh collider
// made from them (each collider adds only its own scale). Immutable once built.
class CollisionMesh {
 public:
  struct Impl;

  // Copies the triangles (three indices per triangle into `vertices`, in the owner's local space)
  // and builds the tree. Returns null and fills `error` (when not null) with "what (value)" when
  // there are no triangles, the index count is not a multiple of three, an index is out of range
  // or a vertex is not finite.
  static std::shared_ptr<const CollisionMesh> Create(std::span<const glm::vec3> vertices,
                                                     std::span<const uint32_t> indices,
                                                     std::string* error = nullptr);

  explicit CollisionMesh(std::unique_ptr<Impl> impl);
  ~CollisionMesh();
  CollisionMesh(const CollisionMesh&) = delete;
  CollisionMesh& operator=(const CollisionMesh&) = delete;

  size_t TriangleCount() const;
  const Impl& Internals() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
