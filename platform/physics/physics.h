#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace squall {

class Collider;

// Queries over the running scene's colliders.
class Physics {
 public:
  // Every enabled collider, triggers included, overlapping the sphere — in the order the
  // colliders were created (a defined order, so runs repeat). `out` is cleared first and keeps
  // its capacity, so a steady frame allocates nothing.
  static void OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out);
};

}  // namespace squall
