#pragma once

#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/fx/particle_settings.h"

namespace squall {

// All the emitter keeps of one particle: when it was born, the number its whole path is drawn
// from, the colour it was born with and, for world-space effects, where the emitter stood then.
// Position, size and fade follow in closed form from these and the particle's age, so nothing
// moves particles frame by frame: drawing evaluates them where they are seen (the vertex shader),
// and a headless run never evaluates them at all.
struct ParticleBirth {
  double bornAt = 0;  // on the emitter's own clock, seconds
  uint32_t seed = 0;  // 24 bits: exact as a float on the way to the shader
  glm::vec4 color{1};
  glm::vec4 origin{0, 0, 0, 1};  // world-space effects: emitter position (xyz) and scale (w)
};

// One evaluated particle: a soft camera-facing sprite of edge `size` at `position`, tinted
// `color` (alpha already faded in and out over life).
struct Particle {
  glm::vec3 position{0};  // world space
  glm::vec4 color{1};
  float size = 0;  // world units
  float age = 0;   // seconds since birth
  float lifetime = 0;
  float seed = 0;  // per-particle constant in [0, 1)
};

// The per-effect constants of the closed form, packed as the shader reads them (one row of
// vec4s per effect). Built once per drawn effect and frame.
inline constexpr int kParticleParamCount = 10;
using ParticleParams = std::array<glm::vec4, kParticleParamCount>;

// Row layout of ParticleParams, shared with the GLSL below and the funnel bodies.
enum ParticleRow {
  kParticleToWorld0 = 0,  // 0..3: emitter to world (identity for world-space effects)
  kParticleShape = 4,     // shape, shapeRadius, funnelTopRadius, shapeHeight
  kParticleSpeeds = 5,    // orbit (radians per second), radialSpeed, riseSpeed, startSpeed
  kParticleLook = 6,      // start size (scaled), sizeEnd, alphaFadeIn, alphaFadeOut
  kParticleGravity = 7,   // gravity in the particle's own axes, lifetime
  kParticleExtra = 8,     // lean x, lean z, cone angle (radians), world space (0 or 1)
  kParticleVariety = 9,   // spiral arms, shade variation, darkening at the base, unused
};
static_assert(kParticleVariety + 1 == kParticleParamCount);

// The funnel wall's radius at a local height from a packed shape row: the base radius at 0,
// the top radius at the shape's height and above. Never negative.
float FunnelWallAt(const glm::vec4& shape, float height);
// How much of a particle shows at a fraction of its life: faded in, then out.
float LifeFade(float life, float fadeIn, float fadeOut);

// `lean` bends the funnel: the slope (x, z per unit of height) its top leans by, in the
// emitter's own axes; the base stays put and the bend grows with the square of the height.
ParticleParams PackParticleParams(const ParticleSettings& settings, const glm::mat4& emitterToWorld,
                                  glm::vec2 lean = glm::vec2(0));

// The CPU copy of the shader's closed form, for tests and tools.
Particle EvaluateParticle(const ParticleParams& params, const ParticleBirth& birth, float age);

// The same closed form in GLSL ES 3.0: `Particle Evaluate(vec4 p[10], float age, uint seed,
// vec4 origin)` with `struct Particle { vec3 position; float size; float alpha; float shade; }`.
extern const char* const kParticleMotionGlsl;

// The funnel wall's radius at a local height: shapeRadius at the base, funnelTopRadius at
// shapeHeight and above, the base radius below the base. Never negative.
float FunnelRadiusAt(const ParticleSettings& settings, float height);

// The emitter's uniform scale (the cube root of its linear part's volume).
float EmitterScale(const glm::mat4& emitterToWorld);

}  // namespace squall
