#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/fx/particle_motion.h"
#include "platform/fx/particle_random.h"
#include "platform/fx/particle_settings.h"

namespace squall {

// A particle effect's emission: when particles are born, with which seed and colour, and when
// they die. Where a particle is follows in closed form from its birth (particle_motion.h), so a
// frame costs only its births and deaths; deterministic for a seed and a sequence of frame
// times and emitter transforms.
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

  // The live particles' births, oldest first, and the clock their ages are read against.
  std::span<const ParticleBirth> Births() const { return {births_.data() + first_, end_ - first_}; }
  double Clock() const { return clock_; }
  int AliveCount() const { return static_cast<int>(end_ - first_); }
  // The live particles evaluated on the CPU at the last Simulate's transform (tests, tools;
  // drawing evaluates them on the GPU instead). Allocates nothing.
  std::span<const Particle> Particles(glm::vec2 lean = glm::vec2(0)) const;
  const glm::mat4& EmitterToWorld() const { return toWorld_; }

  ParticleSettings& Settings() { return settings_; }
  const ParticleSettings& Settings() const { return settings_; }

 private:
  void EnsureCapacity();
  void AdvanceClock(float dt);
  void Expire();
  void Emit(float dt, double frameStart);
  void Spawn(double bornAt);

  ParticleSettings settings_;
  ParticleRandom random_;
  // Births in order, live ones in [first_, end_): particles of one effect share a lifetime, so
  // the oldest always die first and the live ones stay one contiguous run.
  std::vector<ParticleBirth> births_;
  size_t first_ = 0, end_ = 0;
  mutable std::vector<Particle> view_;
  glm::mat4 toWorld_{1};
  double clock_ = 0;  // seconds simulated since construction; never wraps
  float time_ = 0;
  float emitDebt_ = 0;  // fraction of a particle owed to the next frame
  bool playing_;
};

}  // namespace squall
