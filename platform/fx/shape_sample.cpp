/*
 * Picks a random birth position and direction in the emitter's local space. SampleShape chooses a
 * helper by shape and passes on the caller's generator. The helpers use different numbers of
 * draws, so changing a draw's count or order shifts every later result for the same seed.
 */
#include "platform/fx/shape_sample.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

namespace squall {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// A unit vector in the ground plane: angle 0 is +x, a quarter turn is +z.
glm::vec3 OnRing(float angle) {
  return {std::cos(angle), 0, std::sin(angle)};
}

// A uniform height plus a uniform angle covers the sphere evenly. At y = 0.6 the ring shrinks to
// 0.8, which keeps the direction at unit length.
ShapeSample SamplePoint(ParticleRandom& random) {
  float y = random.Range(-1, 1);
  float across = std::sqrt(std::max(0.0f, 1 - y * y));
  glm::vec3 ring = OnRing(random.Range(0, kTwoPi)) * across;
  return {glm::vec3(0), {ring.x, y, ring.z}};
}

ShapeSample SampleCone(const ParticleSettings& settings, ParticleRandom& random) {
  float radius = std::max(0.0f, settings.shapeRadius);
  float angle = random.Range(0, kTwoPi);
  // The square root spreads births evenly over the disc instead of bunching them at the centre.
  float fromCentre = std::sqrt(random.Value());
  glm::vec3 outward = OnRing(angle);
  // Births further out lean further out, so the stream opens like a cone from a wide base.
  float lean = radius > 0 ? fromCentre : random.Value();
  // With shapeAngleDeg 25, a birth halfway out tilts 12.5 degrees. At radius 0 there is no
  // halfway, so the lean gets its own draw.
  float tilt = glm::radians(settings.shapeAngleDeg) * lean;
  glm::vec3 direction = outward * std::sin(tilt) + glm::vec3(0, std::cos(tilt), 0);
  return {outward * (radius * fromCentre), direction};
}

ShapeSample SampleCircle(const ParticleSettings& settings, ParticleRandom& random) {
  glm::vec3 outward = OnRing(random.Range(0, kTwoPi));
  return {outward * std::max(0.0f, settings.shapeRadius), outward};
}

// Asks for the wall at height 0, so births start on the same wall that FunnelRadiusAt describes.
ShapeSample SampleFunnel(const ParticleSettings& settings, ParticleRandom& random) {
  glm::vec3 outward = OnRing(random.Range(0, kTwoPi));
  return {outward * FunnelRadiusAt(settings, 0), {0, 1, 0}};
}

}  // namespace

ShapeSample SampleShape(const ParticleSettings& settings, ParticleRandom& random) {
  switch (settings.shape) {
    case EmitterShape::Point:
      return SamplePoint(random);
    case EmitterShape::Cone:
      return SampleCone(settings, random);
    case EmitterShape::Circle:
      return SampleCircle(settings, random);
    case EmitterShape::Funnel:
      return SampleFunnel(settings, random);
  }
  // Reached only when shape holds none of the listed values; the birth is then at the origin,
  // pointing up.
  return {};
}

// With radii 0.6 and 3.5 over a height of 7, height 3.5 gives 2.05. A shapeHeight of 0 or less
// skips the division and uses the top radius everywhere.
float FunnelRadiusAt(const ParticleSettings& settings, float height) {
  float along =
      settings.shapeHeight > 0 ? glm::clamp(height / settings.shapeHeight, 0.0f, 1.0f) : 1.0f;
  return std::max(0.0f, glm::mix(settings.shapeRadius, settings.funnelTopRadius, along));
}

}  // namespace squall
