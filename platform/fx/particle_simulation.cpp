#include "platform/fx/particle_simulation.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "platform/fx/shape_sample.h"

namespace squall {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kTinyRadius = 1e-6f;

glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p) {
  return glm::vec3(m * glm::vec4(p, 1));
}

// 0 -> 1 over the first fadeIn of life, 1 -> 0 over the last fadeOut.
float FadeAt(float lifeFraction, float fadeIn, float fadeOut) {
  float in = fadeIn > 0 ? lifeFraction / fadeIn : 1;
  float out = fadeOut > 0 ? (1 - lifeFraction) / fadeOut : 1;
  return glm::clamp(std::min(in, out), 0.0f, 1.0f);
}

}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleSettings& settings, uint32_t seed)
    : settings_(settings), random_(seed), playing_(settings.playOnAwake) {
  EnsureCapacity();
}

void ParticleSimulation::Play() {
  if (IsPlaying()) return;
  if (!settings_.looping && time_ >= settings_.duration) time_ = 0;
  playing_ = true;
}

void ParticleSimulation::Stop() {
  playing_ = false;
  time_ = 0;
  emitDebt_ = 0;
}

void ParticleSimulation::Clear() {
  aliveCount_ = 0;
}

bool ParticleSimulation::IsPlaying() const {
  return playing_ && (settings_.looping || time_ < settings_.duration);
}

void ParticleSimulation::SetTime(float seconds) {
  float duration = std::max(0.0f, settings_.duration);
  seconds = std::max(0.0f, seconds);
  if (settings_.looping) {
    time_ = duration > 0 ? std::fmod(seconds, duration) : 0;
  } else {
    time_ = std::min(seconds, duration);
  }
}

void ParticleSimulation::Simulate(float dt, const glm::mat4& emitterToWorld) {
  dt = std::max(0.0f, dt);
  EnsureCapacity();
  Frame frame = MakeFrame(emitterToWorld);
  // Survivors move first; newborns then take their own share of the frame in Emit, so a long
  // frame spreads its births along the stream instead of stacking them at the source.
  AgeAndMove(dt, frame);
  Emit(dt, frame);
  AdvanceClock(dt);
  WriteView(frame);
}

ParticleSimulation::Frame ParticleSimulation::MakeFrame(const glm::mat4& emitterToWorld) {
  Frame frame;
  frame.toWorld = emitterToWorld;
  frame.rotation = glm::mat3(emitterToWorld);
  float det = glm::determinant(frame.rotation);
  // A tornado shrunk to nothing has no local space; its particles then keep to plain motion.
  frame.invertible = std::abs(det) > 1e-12f;
  frame.toLocal = frame.invertible ? glm::inverse(emitterToWorld) : glm::mat4(1);
  frame.inverseRotation = glm::mat3(frame.toLocal);
  frame.scale = std::cbrt(std::abs(det));
  return frame;
}

ParticleSimulation::Motion ParticleSimulation::MakeMotion(float dt, const Frame& frame) const {
  float orbit = glm::radians(settings_.orbitalSpeedDeg) * dt;
  return {dt, std::cos(orbit), std::sin(orbit), frame.inverseRotation * settings_.gravity};
}

void ParticleSimulation::EnsureCapacity() {
  auto wanted = static_cast<size_t>(std::max(0, settings_.maxParticles));
  if (live_.size() >= wanted) return;
  live_.resize(wanted);
  view_.resize(wanted);
}

void ParticleSimulation::AdvanceClock(float dt) {
  if (!IsPlaying()) return;
  float duration = std::max(0.0f, settings_.duration);
  if (settings_.looping) {
    time_ = duration > 0 ? std::fmod(time_ + dt, duration) : 0;
  } else {
    time_ = std::min(time_ + dt, duration);
  }
}

void ParticleSimulation::AgeAndMove(float dt, const Frame& frame) {
  Motion motion = MakeMotion(dt, frame);
  size_t i = 0;
  while (i < aliveCount_) {
    Particle& particle = live_[i];
    particle.age += dt;
    if (particle.age >= particle.lifetime) {
      // Order is not kept: the last particle fills the hole, so removal costs nothing.
      particle = live_[--aliveCount_];
      continue;
    }
    Move(particle, motion, frame);
    ++i;
  }
}

void ParticleSimulation::Emit(float dt, const Frame& frame) {
  if (!IsPlaying() || settings_.emissionRate <= 0) return;
  float window = settings_.looping ? dt : std::min(dt, settings_.duration - time_);
  float owedBefore = emitDebt_;
  emitDebt_ += settings_.emissionRate * window;
  auto births = static_cast<long>(emitDebt_);
  emitDebt_ -= static_cast<float>(births);
  size_t limit = std::min(live_.size(), static_cast<size_t>(std::max(0, settings_.maxParticles)));
  // Birth k falls where the owed count crosses k + 1 within this frame. Births old enough to
  // have died already inside a long frame are skipped without a loop over them.
  float firstAlive = owedBefore + (dt - settings_.startLifetime) * settings_.emissionRate - 1;
  auto first = static_cast<long>(std::max(0.0f, std::floor(firstAlive) + 1));
  for (long k = first; k < births && aliveCount_ < limit; ++k) {
    float bornAt = (static_cast<float>(k + 1) - owedBefore) / settings_.emissionRate;
    float age = std::max(0.0f, dt - bornAt);
    if (age < settings_.startLifetime) Spawn(age, frame);
  }
}

void ParticleSimulation::Spawn(float age, const Frame& frame) {
  ShapeSample birth = SampleShape(settings_, random_);
  Particle& particle = live_[aliveCount_++];
  particle.position = birth.position;
  particle.velocity = birth.direction * settings_.startSpeed;
  particle.color = settings_.startColor;
  particle.size = settings_.startSize;
  particle.age = 0;
  particle.lifetime = settings_.startLifetime;
  particle.angle = random_.Range(0, kTwoPi);
  particle.seed = random_.Value();
  if (settings_.worldSpace) {
    particle.position = TransformPoint(frame.toWorld, particle.position);
    particle.velocity = frame.rotation * particle.velocity;
    particle.size *= frame.scale;
  }
  particle.age = age;
  Move(particle, MakeMotion(age, frame), frame);
}

void ParticleSimulation::Move(Particle& particle, const Motion& motion, const Frame& frame) const {
  particle.angle += glm::radians(settings_.spinSpeedDeg) * motion.dt;
  if (!settings_.worldSpace) {
    MoveLocal(particle.position, particle.velocity, particle.seed, motion);
    return;
  }
  if (!frame.invertible) {
    particle.velocity += settings_.gravity * motion.dt;
    particle.position += particle.velocity * motion.dt;
    return;
  }
  // World particles swirl about the emitter's current axis: step them in its local space.
  glm::vec3 position = TransformPoint(frame.toLocal, particle.position);
  glm::vec3 velocity = frame.inverseRotation * particle.velocity;
  MoveLocal(position, velocity, particle.seed, motion);
  particle.position = TransformPoint(frame.toWorld, position);
  particle.velocity = frame.rotation * velocity;
}

void ParticleSimulation::MoveLocal(glm::vec3& position, glm::vec3& velocity, float seed,
                                   const Motion& motion) const {
  const ParticleSettings& s = settings_;
  float dt = motion.dt;
  float heightBefore = position.y;
  velocity += motion.gravity * dt;
  position += velocity * dt;
  position.y += s.riseSpeed * dt;

  glm::vec2 across(position.x, position.z);
  across = {across.x * motion.orbitCos - across.y * motion.orbitSin,
            across.x * motion.orbitSin + across.y * motion.orbitCos};
  float radius = glm::length(across);
  glm::vec2 outward = radius > kTinyRadius
                          ? across / radius
                          : glm::vec2(std::cos(seed * kTwoPi), std::sin(seed * kTwoPi));
  if (s.shape == EmitterShape::Funnel) {
    // Keep the particle's share of the wall radius as it climbs, so the funnel widens with
    // height; then the wall bounds any inward or outward drift.
    float wallBefore = FunnelRadiusAt(s, heightBefore);
    float wall = FunnelRadiusAt(s, position.y);
    if (wallBefore > kTinyRadius) radius *= wall / wallBefore;
    radius = glm::clamp(radius + s.radialSpeed * dt, 0.0f, wall);
  } else {
    radius = std::max(0.0f, radius + s.radialSpeed * dt);
  }
  across = outward * radius;
  position.x = across.x;
  position.z = across.y;
}

void ParticleSimulation::WriteView(const Frame& frame) {
  bool local = !settings_.worldSpace;
  float sizeScale = local ? frame.scale : 1.0f;
  for (size_t i = 0; i < aliveCount_; ++i) {
    const Particle& state = live_[i];
    Particle& shown = view_[i];
    float lifeFraction = state.lifetime > 0 ? state.age / state.lifetime : 1.0f;
    shown.position = local ? TransformPoint(frame.toWorld, state.position) : state.position;
    shown.velocity = local ? frame.rotation * state.velocity : state.velocity;
    shown.color = state.color;
    shown.color.a *= FadeAt(lifeFraction, settings_.alphaFadeIn, settings_.alphaFadeOut);
    shown.size = state.size * glm::mix(1.0f, settings_.sizeEnd, lifeFraction) * sizeScale;
    shown.age = state.age;
    shown.lifetime = state.lifetime;
    shown.angle = state.angle;
    shown.seed = state.seed;
  }
}

}  // namespace squall
