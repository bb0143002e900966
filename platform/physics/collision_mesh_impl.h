#pragma once

// What a CollisionMesh holds: the copied triangles and Bullet's tree over them. Internal to the
// physics module.

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collision_mesh.h"

namespace squall {

struct CollisionMesh::Impl {
  std::vector<btScalar> vertices;                         // x, y, z per vertex
  std::vector<int32_t> indices;                           // three per triangle
  std::unique_ptr<btTriangleIndexVertexArray> triangles;  // views the two arrays above
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

}  // namespace squall
