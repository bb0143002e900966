#pragma once

#include <cstdint>

namespace squall {

// A handle to a collider of a CollisionWorld. The generation makes a handle to a removed collider
// read as gone even after its slot has been reused; a default handle is never valid.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool valid() const { return generation != 0; }
  friend bool operator==(ColliderId, ColliderId) = default;
};

}  // namespace squall
