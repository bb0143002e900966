#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace squall {

// The game's one random source. Seeded once per run (--seed), so a headless run with a fixed
// frame time repeats draw for draw. The generator and the range mapping are our own, not the
// standard library's distributions, whose results differ between library versions.
class Random {
 public:
  static void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1).
  static float Value();
  // Uniform point inside the unit ball.
  static glm::vec3 InsideUnitSphere();
  static uint64_t NextBits();
};

}  // namespace squall
