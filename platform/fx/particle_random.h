#pragma once

#include <cstdint>

namespace squall {

// A tiny PCG generator owned by one particle system, so that each effect repeats draw for draw
// for its seed whatever other systems or the game draw in between. Our own mapping to floats,
// not the standard distributions, whose results differ between library versions.
class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed) : state_(0), increment_((seed << 1u) | 1u) {
    NextBits();
    state_ += seed;
    NextBits();
  }

  uint32_t NextBits() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
  }

  // Uniform in [0, 1).
  float Value() { return static_cast<float>(NextBits() >> 8) * (1.0f / 16777216.0f); }

  // Uniform in [low, high).
  float Range(float low, float high) { return low + (high - low) * Value(); }

 private:
  uint64_t state_;
  uint64_t increment_;
};

}  // namespace squall
