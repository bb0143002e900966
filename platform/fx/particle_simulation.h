#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/fx/particle_random.h"
#include "platform/fx/particle_settings.h"

namespace squall {

// One live particle as drawing needs it: a soft camera-facing sprite of edge `size` at
// `position`, tinted `color` (alpha already faded in and out over life), turned by `angle`.
struct Particle {
  glm::vec3 position;  // world space
  glm::vec3 velocity;  // world space; the particle's own motion, without the swirl
  glm::vec4 color;
  float size;      // world units
  float age;       // seconds since birth
  float lifetime;  // seconds; the particle is gone once age reaches it
  float angle;     // sprite rotation about the view axis, radians
  float seed;      // per-particle constant in [0, 1) for variation in drawing
};

// A particle effect: emits from a shape, moves, ages and fades its particles. Pure simulation,
// no drawing; deterministic for a seed and a sequence of frame times and emitter transforms.
//
// Playback: a playing system runs its clock, Time(), and emits at emissionRate. A looping
// system starts its clock over after `duration`; a non-looping one stops emitting once the
// clock reaches `duration` and then reads as not playing. Particles already alive always finish
// their life, whether the system plays or not.
//
// Memory: the pool holds maxParticles and is allocated at construction; Simulate allocates only
// if Settings().maxParticles has been raised since.
class ParticleSimulation {
 public:
  explicit ParticleSimulation(const ParticleSettings& settings, uint32_t seed);

  // Starts emitting. A system that was stopped or has finished its run starts a fresh run from
  // time 0; a playing system is left alone.
  void Play();
  // No new particles; live ones finish their life. Rewinds the clock, so the next Play starts
  // a fresh run.
  void Stop();
  // Live particles vanish at once; playback is unchanged.
  void Clear();

  bool IsPlaying() const;
  // Playback position in seconds, in [0, duration].
  float Time() const { return time_; }
  // Moves the playback position. A looping system wraps it into its duration; a non-looping one
  // set at or past its duration has finished and emits nothing more.
  void SetTime(float seconds);

  // Colour of particles emitted from now on; live particles keep the colour they were born with.
  void SetStartColor(glm::vec4 color) { settings_.startColor = color; }
  glm::vec4 StartColor() const { return settings_.startColor; }

  // Advances by dt seconds with the emitter at emitterToWorld (its scale scales the shape,
  // speeds and sizes). Negative dt counts as 0.
  void Simulate(float dt, const glm::mat4& emitterToWorld);

  // The live particles after the last Simulate, in world space for local systems as well.
  std::span<const Particle> Particles() const { return {view_.data(), aliveCount_}; }
  int AliveCount() const { return static_cast<int>(aliveCount_); }

  ParticleSettings& Settings() { return settings_; }
  const ParticleSettings& Settings() const { return settings_; }

 private:
  // The emitter's transform for one frame, with what every particle step needs from it.
  struct Frame {
    glm::mat4 toWorld;
    glm::mat4 toLocal;
    glm::mat3 rotation;
    glm::mat3 inverseRotation;
    float scale;
    bool invertible;
  };
  // Per-frame constants of the swirl, computed once for all particles.
  struct Motion {
    float dt;
    float orbitCos, orbitSin;
    glm::vec3 gravity;  // emitter-local
  };

  static Frame MakeFrame(const glm::mat4& emitterToWorld);
  Motion MakeMotion(float dt, const Frame& frame) const;
  void EnsureCapacity();
  void AdvanceClock(float dt);
  void AgeAndMove(float dt, const Frame& frame);
  void Emit(float dt, const Frame& frame);
  void Spawn(float age, const Frame& frame);
  void Move(Particle& particle, const Motion& motion, const Frame& frame) const;
  void MoveLocal(glm::vec3& position, glm::vec3& velocity, float seed, const Motion& motion) const;
  void WriteView(const Frame& frame);

  ParticleSettings settings_;
  ParticleRandom random_;
  // Live particles packed at the front, in the simulation's own space: emitter-local for local
  // systems, world for world systems. color and size hold the birth values.
  std::vector<Particle> live_;
  std::vector<Particle> view_;  // what Particles() shows
  size_t aliveCount_ = 0;
  float time_ = 0;
  float emitDebt_ = 0;  // fraction of a particle owed to the next frame
  bool playing_;
};

}  // namespace squall
