/*
 * Produces random numbers from one process-wide generator. NextBits advances the state, and the
 * integer, float and sphere helpers draw from it, so an extra call anywhere shifts the results
 * that follow. Without a Seed call the sequence starts from fixed words and is the same in each
 * run.
 */
#include "platform/device/random.h"

#include <glm/geometric.hpp>

namespace squall {

namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
  // The four words must not all be zero, since the generator would then return zero forever.
  uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
};

Generator& Gen() {
  static Generator g;
  return g;
}

uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(uint64_t seed) {
  Generator& g = Gen();
  for (uint64_t& word : g.s) word = SplitMix(seed);
}

uint64_t Random::NextBits() {
  uint64_t* s = Gen().s;
  const uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, because a range such as INT_MIN to INT_MAX overflows int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw exactly uniform.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t bits = NextBits();
  while (bits >= limit) bits = NextBits();
  // For Range(-2, 3) the span is 5, so a remainder of 4 maps to 2, the largest result.
  return static_cast<int>(minInclusive + static_cast<int64_t>(bits % span));
}

float Random::Value() {
  // The top 24 bits fit a float exactly, so the largest result, 16777215/16777216, stays below 1.
  return static_cast<float>(NextBits() >> 40) / 16777216.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  // Dividing by the largest 24-bit value lets u reach exactly 1.
  const float u = static_cast<float>(NextBits() >> 40) / 16777215.0f;
  return minInclusive + (maxInclusive - minInclusive) * u;
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace squall
