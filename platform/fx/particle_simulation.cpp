#include "platform/fx/particle_simulation.h"

#include <algorithm>
#include <cmath>

namespace squall {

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
  first_ = end_ = 0;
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
  toWorld_ = emitterToWorld;
  // The dead make room first; newborns then take their own share of the frame, so a long
  // frame spreads its births along the stream instead of stacking them at the source.
  const double frameStart = clock_;
  clock_ += dt;
  Expire();
  Emit(dt, frameStart);
  AdvanceClock(dt);
}

void ParticleSimulation::EnsureCapacity() {
  auto wanted = static_cast<size_t>(std::max(0, settings_.maxParticles));
  if (births_.size() >= wanted) return;
  births_.resize(wanted);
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

void ParticleSimulation::Expire() {
  const double lifetime = settings_.startLifetime;
  while (first_ < end_ && clock_ - births_[first_].bornAt >= lifetime) ++first_;
  if (first_ == end_) first_ = end_ = 0;
}

void ParticleSimulation::Emit(float dt, double frameStart) {
  if (!IsPlaying() || settings_.emissionRate <= 0) return;
  float window = settings_.looping ? dt : std::min(dt, settings_.duration - time_);
  float owedBefore = emitDebt_;
  emitDebt_ += settings_.emissionRate * window;
  auto births = static_cast<long>(emitDebt_);
  emitDebt_ -= static_cast<float>(births);
  // Birth k falls where the owed count crosses k + 1 within this frame. Births old enough to
  // have died already inside a long frame are skipped without a loop over them.
  float firstAlive = owedBefore + (dt - settings_.startLifetime) * settings_.emissionRate - 1;
  auto first = static_cast<long>(std::max(0.0f, std::floor(firstAlive) + 1));
  for (long k = first; k < births; ++k) {
    float bornAt = (static_cast<float>(k + 1) - owedBefore) / settings_.emissionRate;
    if (dt - bornAt < settings_.startLifetime) Spawn(frameStart + std::min<double>(bornAt, dt));
  }
}

void ParticleSimulation::Spawn(double bornAt) {
  const size_t limit =
      std::min(births_.size(), static_cast<size_t>(std::max(0, settings_.maxParticles)));
  if (end_ - first_ >= limit) return;  // the pool is full: this birth is dropped
  if (end_ == births_.size()) {
    // Slide the live run back to the front; amortised over a pool's worth of births.
    std::copy(births_.begin() + static_cast<long>(first_),
              births_.begin() + static_cast<long>(end_), births_.begin());
    end_ -= first_;
    first_ = 0;
  }
  ParticleBirth& birth = births_[end_++];
  birth.bornAt = bornAt;
  birth.seed = random_.NextBits() & 0xFFFFFFu;
  birth.color = settings_.startColor;
  const glm::vec3 at(toWorld_[3]);
  birth.origin = {at, EmitterScale(toWorld_)};
}

std::span<const Particle> ParticleSimulation::Particles(glm::vec2 lean) const {
  const ParticleParams params = PackParticleParams(settings_, toWorld_, lean);
  const std::span<const ParticleBirth> live = Births();
  for (size_t i = 0; i < live.size(); ++i) {
    view_[i] = EvaluateParticle(params, live[i], static_cast<float>(clock_ - live[i].bornAt));
  }
  return {view_.data(), live.size()};
}

}  // namespace squall
