/*
 * Computes where a particle is and how it looks directly from its birth record and age, with no
 * stepping between frames. PackParticleParams turns settings and the emitter's matrix into rows of
 * constants, and EvaluateParticle reads those rows; the GLSL string repeats the same calculation
 * for the shader. Random traits are hashed from the particle's seed, so evaluating the same inputs
 * again gives the same particle. A change to a row, a formula or a random index has to be made in
 * both versions.
 */
#include "platform/fx/particle_motion.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

namespace squall {
namespace {

constexpr float kTwoPi = 6.28318530718f;

enum Row {
  kToWorld0 = kParticleToWorld0,
  kShape = kParticleShape,
  kSpeeds = kParticleSpeeds,
  kLook = kParticleLook,
  kGravity = kParticleGravity,
  kExtra = kParticleExtra,
  kVariety = kParticleVariety,
};

// A stateless hash (PCG's output step): the k-th random number of a particle, in [0, 1).
uint32_t Hash(uint32_t x) {
  x = x * 747796405u + 2891336453u;
  uint32_t w = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
  return (w >> 22u) ^ w;
}

// The index k picks an independent trait, and reusing one gives the same number again.
// EvaluateParticle uses 1 for the angle, 2 for start depth or direction, 3 for the tilt of a
// zero-radius cone, 4 for the place within an arm and 5 for shade. The shift keeps 24 bits, which
// a float holds exactly, so the result stays below 1.
float Rand(uint32_t seed, uint32_t k) {
  return static_cast<float>(Hash(seed + k * 0x9E3779B9u) >> 8) * (1.0f / 16777216.0f);
}

float Wall(const glm::vec4& shape, float height) {
  return FunnelWallAt(shape, height);
}

}  // namespace

float FunnelWallAt(const glm::vec4& shape, float height) {
  // With base radius 1, top radius 5 and height 10, a height of 5 gives along = 0.5 and a wall of
  // 3. A shape without positive height uses the top radius throughout.
  float along = shape.w > 0 ? glm::clamp(height / shape.w, 0.0f, 1.0f) : 1.0f;
  return std::max(0.0f, glm::mix(shape.y, shape.z, along));
}

// Taking the smaller ramp lets the two fades overlap without a jump. With fadeIn 0.2 and fadeOut
// 0.5, life 0.1 gives min(0.5, 1.8) = 0.5. A fade of zero or less is switched off.
float LifeFade(float life, float fadeIn, float fadeOut) {
  float in = fadeIn > 0 ? life / fadeIn : 1;
  float out = fadeOut > 0 ? (1 - life) / fadeOut : 1;
  return glm::clamp(std::min(in, out), 0.0f, 1.0f);
}

float FunnelRadiusAt(const ParticleSettings& s, float height) {
  // The shape kind in x is left at 0 because the wall formula doesn't read it.
  return Wall({0, s.shapeRadius, s.funnelTopRadius, s.shapeHeight}, height);
}

float EmitterScale(const glm::mat4& emitterToWorld) {
  // The absolute value keeps a mirrored emitter's scale positive. Uneven axes are averaged
  // geometrically: scales of 1, 2 and 4 give 2.
  return std::cbrt(std::abs(glm::determinant(glm::mat3(emitterToWorld))));
}

// Converts degrees to radians and clamps the shading values here, so the evaluation can use them
// as they come.
ParticleParams PackParticleParams(const ParticleSettings& s, const glm::mat4& emitterToWorld,
                                  glm::vec2 lean) {
  ParticleParams p{};
  const glm::mat4 toWorld = s.worldSpace ? glm::mat4(1) : emitterToWorld;
  for (int c = 0; c < 4; ++c) p[kToWorld0 + c] = toWorld[c];
  p[kShape] = {static_cast<float>(s.shape), s.shapeRadius, s.funnelTopRadius, s.shapeHeight};
  p[kSpeeds] = {glm::radians(s.orbitalSpeedDeg), s.radialSpeed, s.riseSpeed, s.startSpeed};
  // World-space sizes are left unscaled because EvaluateParticle multiplies them by the scale
  // stored at birth; applying it here as well would count it twice.
  const float sizeScale = s.worldSpace ? 1.0f : EmitterScale(emitterToWorld);
  p[kLook] = {s.startSize * sizeScale, s.sizeEnd, s.alphaFadeIn, s.alphaFadeOut};
  // Gravity is a world acceleration: local effects feel it in their own, turned and scaled axes.
  glm::vec3 gravity = s.gravity;
  const glm::mat3 linear(toWorld);
  // A flattened emitter has no usable inverse, so its gravity stays in world axes instead of
  // turning into infinities.
  if (!s.worldSpace && std::abs(glm::determinant(linear)) > 1e-12f) {
    // At emitter scale 2, a world gravity of -10 becomes -5 locally, and the final transform
    // brings it back to -10.
    gravity = glm::inverse(linear) * gravity;
  }
  p[kGravity] = {gravity, s.startLifetime};
  p[kExtra] = {lean.x, lean.y, glm::radians(s.shapeAngleDeg), s.worldSpace ? 1.0f : 0.0f};
  p[kVariety] = {static_cast<float>(std::max(0, s.spiralArms)),
                 glm::clamp(s.shadeVariation, 0.0f, 1.0f), glm::clamp(s.baseShade, 0.0f, 1.0f), 0};
  return p;
}

// Works in the emitter's local frame until the end: start point and direction, straight motion
// with gravity, turn about the vertical axis, radial adjustment, bend, then the move to world
// space. The order matters, since the turn acts on the offset already travelled and the funnel
// wall is looked up at the height already reached.
Particle EvaluateParticle(const ParticleParams& p, const ParticleBirth& birth, float age) {
  const glm::vec4& shape = p[kShape];
  const glm::vec4& speeds = p[kSpeeds];
  const uint32_t seed = birth.seed;
  float angle = Rand(seed, 1) * kTwoPi;
  // With 4 arms, a first draw of 0.6 gives floor(2.4) = 2, so the particle starts between 180 and
  // about 200 degrees. Below one arm the angle is spread over the full circle.
  if (const float arms = p[kVariety].x; arms >= 1) {
    // A band a fifth of an arm's share of the ring wide.
    angle = (std::floor(Rand(seed, 1) * arms) + Rand(seed, 4) * 0.22f) * (kTwoPi / arms);
  }
  const glm::vec3 outward{std::cos(angle), 0, std::sin(angle)};
  const int kind = static_cast<int>(shape.x + 0.5f);
  const float radius = std::max(0.0f, shape.y);
  glm::vec3 start{0}, direction{0, 1, 0};
  if (kind == 0) {  // point: any direction
    // Height spread evenly over -1 to 1, with the matching horizontal radius, covers the sphere's
    // directions evenly instead of crowding the poles.
    float y = Rand(seed, 2) * 2 - 1;
    direction = outward * std::sqrt(std::max(0.0f, 1 - y * y)) + glm::vec3(0, y, 0);
  } else if (kind == 1) {  // cone: a disc, leaning further out the further out it starts
    // The square root spreads starts evenly over the disc's area: a draw of 0.25 lands at half the
    // radius, which encloses a quarter of the disc.
    float fromCentre = std::sqrt(Rand(seed, 2));
    // A cone of zero radius has no start distance to set the lean, so a separate draw supplies it.
    float tilt = p[kExtra].z * (radius > 0 ? fromCentre : Rand(seed, 3));
    start = outward * radius * fromCentre;
    direction = outward * std::sin(tilt) + glm::vec3(0, std::cos(tilt), 0);
  } else if (kind == 2) {  // circle: a ring on the ground, moving out along it
    start = outward * radius;
    direction = outward;
  } else {  // funnel: a thick wall, each particle keeping its depth in it as it climbs
    start = outward * Wall(shape, 0) * glm::mix(0.78f, 1.0f, Rand(seed, 2));
  }
  const glm::vec3 gravity(p[kGravity]);
  glm::vec3 at = start + direction * speeds.w * age + gravity * (0.5f * age * age);
  at.y += speeds.z * age;
  // The angle grows with age alone, so a particle turns at the same rate at any radius.
  const float turn = speeds.x * age;
  const float c = std::cos(turn), s = std::sin(turn);
  glm::vec2 across{at.x * c - at.z * s, at.x * s + at.z * c};
  float r = glm::length(across);
  // On the axis there is no direction to normalise, so the birth direction, turned by the same
  // angle, avoids dividing by zero and lets radial speed still push outward.
  const glm::vec2 fallback{outward.x * c - outward.z * s, outward.x * s + outward.z * c};
  const glm::vec2 out = r > 1e-6f ? across / r : fallback;
  if (kind == 3) {
    // Recovers the start depth as a fraction of the base wall. A base of zero radius has no such
    // fraction, so the particle follows the wall itself.
    const float depth =
        Wall(shape, 0) > 1e-6f ? glm::length(glm::vec2(start.x, start.z)) / Wall(shape, 0) : 1.0f;
    const float drift = r - glm::length(glm::vec2(start.x, start.z));
    const float wall = Wall(shape, at.y);
    // At depth 0.8, where the wall has widened to 3, the particle sits at 2.4 before drift and
    // radial speed are added. The clamp keeps it between the axis and the wall.
    r = glm::clamp(depth * wall + drift + speeds.y * age, 0.0f, wall);
  } else {
    r = std::max(0.0f, r + speeds.y * age);
  }
  across = out * r;
  // At the shape's full height of 4 the bend is 16/4 = 4, so the offset is lean times height;
  // halfway up it is 1, a quarter of that. The floor of 1 keeps short or zero-height shapes from
  // dividing by a tiny number.
  const float bend = at.y * at.y / std::max(shape.w, 1.0f);
  at = {across.x + p[kExtra].x * bend, at.y, across.y + p[kExtra].y * bend};

  Particle particle;
  const float lifetime = p[kGravity].w;
  // A lifetime of zero or less counts as already over, and ages past the lifetime hold the final
  // look.
  const float life = lifetime > 0 ? glm::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  const glm::vec4& look = p[kLook];
  // sizeEnd is a factor on the start size: 2 with a factor of 0.5 is 1.5 at half life.
  float size = look.x * glm::mix(1.0f, look.y, life);
  // World-space particles use the emitter position and scale stored at birth, so moving the
  // emitter later doesn't drag them along. Local ones follow its current matrix.
  if (p[kExtra].w > 0.5f) {
    particle.position = glm::vec3(birth.origin) + at * birth.origin.w;
    size *= birth.origin.w;
  } else {
    const glm::mat4 toWorld(p[0], p[1], p[2], p[3]);
    particle.position = glm::vec3(toWorld * glm::vec4(at, 1));
  }
  particle.size = size;
  particle.color = birth.color;
  particle.color.a *= LifeFade(life, look.z, look.w);
  // Darker low down where the funnel is dense with dust, lighter as it opens up.
  const float height = glm::clamp(at.y / std::max(shape.w, 1e-3f), 0.0f, 1.0f);
  // With variation 0.2 and base darkening 0.5, a draw of 0.5 gives 1 × 0.5 at the base and 1 × 1
  // at the top. Variation can lift the factor above 1, and the colour isn't clamped afterwards.
  const float shade =
      (1 + p[kVariety].y * (Rand(seed, 5) * 2 - 1)) * (1 - p[kVariety].z * (1 - height));
  // Shade scales the colour alone, leaving the faded alpha as it was.
  particle.color = glm::vec4(glm::vec3(particle.color) * shade, particle.color.a);
  particle.age = age;
  particle.lifetime = lifetime;
  // Masked to 24 bits so the conversion to float is exact and the result stays below 1.
  particle.seed = static_cast<float>(seed & 0xFFFFFFu) * (1.0f / 16777216.0f);
  return particle;
}

// Reads the rows exactly as PackParticleParams writes them; keep the two in step with the C++
// above (the fx tests check the C++ side, the screenshots this one).
const char* const kParticleMotionGlsl = R"(
struct Particle {
  vec3 position;
  float size;
  float alpha;
  float shade;
};

uint ParticleHash(uint x) {
  x = x * 747796405u + 2891336453u;
  uint w = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
  return (w >> 22u) ^ w;
}

float ParticleRand(uint seed, uint k) {
  return float(ParticleHash(seed + k * 0x9E3779B9u) >> 8u) * (1.0 / 16777216.0);
}

float ParticleWall(vec4 shape, float height) {
  float along = shape.w > 0.0 ? clamp(height / shape.w, 0.0, 1.0) : 1.0;
  return max(0.0, mix(shape.y, shape.z, along));
}

Particle Evaluate(vec4 p[10], float age, uint seed, vec4 origin) {
  vec4 shape = p[4];
  vec4 speeds = p[5];
  float angle = ParticleRand(seed, 1u) * 6.28318530718;
  float arms = p[9].x;
  if (arms >= 1.0) {
    angle = (floor(ParticleRand(seed, 1u) * arms) + ParticleRand(seed, 4u) * 0.22) *
            (6.28318530718 / arms);
  }
  vec3 outward = vec3(cos(angle), 0.0, sin(angle));
  int kind = int(shape.x + 0.5);
  float radius = max(0.0, shape.y);
  vec3 start = vec3(0.0);
  vec3 direction = vec3(0.0, 1.0, 0.0);
  if (kind == 0) {
    float y = ParticleRand(seed, 2u) * 2.0 - 1.0;
    direction = outward * sqrt(max(0.0, 1.0 - y * y)) + vec3(0.0, y, 0.0);
  } else if (kind == 1) {
    float fromCentre = sqrt(ParticleRand(seed, 2u));
    float tilt = p[8].z * (radius > 0.0 ? fromCentre : ParticleRand(seed, 3u));
    start = outward * radius * fromCentre;
    direction = outward * sin(tilt) + vec3(0.0, cos(tilt), 0.0);
  } else if (kind == 2) {
    start = outward * radius;
    direction = outward;
  } else {
    start = outward * ParticleWall(shape, 0.0) * mix(0.78, 1.0, ParticleRand(seed, 2u));
  }
  vec3 at = start + direction * speeds.w * age + p[7].xyz * (0.5 * age * age);
  at.y += speeds.z * age;
  float turn = speeds.x * age;
  float c = cos(turn), s = sin(turn);
  vec2 across = vec2(at.x * c - at.z * s, at.x * s + at.z * c);
  float r = length(across);
  vec2 fallback = vec2(outward.x * c - outward.z * s, outward.x * s + outward.z * c);
  vec2 outDir = r > 1e-6 ? across / r : fallback;
  if (kind == 3) {
    float base = ParticleWall(shape, 0.0);
    float startRadius = length(start.xz);
    float depth = base > 1e-6 ? startRadius / base : 1.0;
    float wall = ParticleWall(shape, at.y);
    r = clamp(depth * wall + (r - startRadius) + speeds.y * age, 0.0, wall);
  } else {
    r = max(0.0, r + speeds.y * age);
  }
  across = outDir * r;
  float bend = at.y * at.y / max(shape.w, 1.0);
  at = vec3(across.x + p[8].x * bend, at.y, across.y + p[8].y * bend);

  Particle particle;
  float lifetime = p[7].w;
  float life = lifetime > 0.0 ? clamp(age / lifetime, 0.0, 1.0) : 1.0;
  vec4 look = p[6];
  float size = look.x * mix(1.0, look.y, life);
  if (p[8].w > 0.5) {
    particle.position = origin.xyz + at * origin.w;
    size *= origin.w;
  } else {
    particle.position = (mat4(p[0], p[1], p[2], p[3]) * vec4(at, 1.0)).xyz;
  }
  particle.size = size;
  float fadeIn = look.z > 0.0 ? life / look.z : 1.0;
  float fadeOut = look.w > 0.0 ? (1.0 - life) / look.w : 1.0;
  particle.alpha = clamp(min(fadeIn, fadeOut), 0.0, 1.0);
  float height = clamp(at.y / max(shape.w, 1e-3), 0.0, 1.0);
  particle.shade = (1.0 + p[9].y * (ParticleRand(seed, 5u) * 2.0 - 1.0)) *
                   (1.0 - p[9].z * (1.0 - height));
  return particle;
}
)";

}  // namespace squall
