/*
 * Turns raw triangle data into an immutable collision mesh that colliders can share. Create
 * validates the input before allocating anything, copies it into arrays the mesh owns, then builds
 * Bullet's tree over those copies. The caller's spans may therefore go away once it returns.
 */
#include "platform/physics/collision_mesh.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/physics/collision_mesh_impl.h"

namespace squall {
namespace {

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = "CollisionMesh::Create: " + message;
  return false;
}

bool Validate(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
              std::string* error) {
  if (indices.empty()) return Fail(error, "no triangles");
  if (indices.size() % 3 != 0) {
    return Fail(error,
                "index count is not a multiple of 3 (" + std::to_string(indices.size()) + ")");
  }
  // Bullet takes counts as int. Together with the range check below, this limit also lets every
  // index fit in int32_t.
  if (vertices.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return Fail(error, "too many vertices (" + std::to_string(vertices.size()) + ")");
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      return Fail(error, "index " + std::to_string(i) + " out of range (" +
                             std::to_string(indices[i]) + ")");
    }
  }
  // Covers vertices no triangle uses as well; a NaN or infinity would spoil the tree's bounds.
  for (size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3 v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return Fail(error, "vertex " + std::to_string(i) + " is not finite");
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const CollisionMesh> CollisionMesh::Create(std::span<const glm::vec3> vertices,
                                                           std::span<const uint32_t> indices,
                                                           std::string* error) {
  if (!Validate(vertices, indices, error)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->vertices.reserve(vertices.size() * 3);
  for (const glm::vec3& v : vertices) impl->vertices.insert(impl->vertices.end(), {v.x, v.y, v.z});
  impl->indices.assign(indices.begin(), indices.end());
  // Bullet keeps pointers into both vectors, so they must be full before this line and never
  // resized afterwards. Six indices give two triangles here.
  impl->triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices.size() / 3), impl->indices.data(),
      static_cast<int>(3 * sizeof(int32_t)), static_cast<int>(vertices.size()),
      impl->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  // The shape refers to the view without owning it. Impl declares arrays, view and shape in that
  // order, so destruction runs in reverse and nothing is freed while still referenced.
  impl->shape = std::make_unique<btBvhTriangleMeshShape>(impl->triangles.get(), true);
  return std::make_shared<const CollisionMesh>(std::move(impl));
}

CollisionMesh::CollisionMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
CollisionMesh::~CollisionMesh() = default;

size_t CollisionMesh::TriangleCount() const {
  return impl_->indices.size() / 3;
}

}  // namespace squall
