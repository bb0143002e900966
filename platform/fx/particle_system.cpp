/*
 * Connects a scene object to its particle simulation. Field values land in settings, the first
 * call to Sim() copies them into a ParticleSimulation, and from then on Update advances that
 * simulation with the frame time and the object's transform. Drawing and tools read back births,
 * clock and packed parameters, with a lean worked out on demand from another transform. Const
 * readers never create the simulation, so each has an answer for the time before it exists.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/execution_order.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// A bound on what one effect may take, whatever a scene file asks for.
constexpr int kMaxParticlesPerEffect = 4096;

// Equal paths give equal seeds, and a changed path gives a different random sequence. The seed is
// read once, when Sim() builds the simulation.
uint32_t SeedFor(const GameObject& object) {
  // Each effect's randomness is its own, stable per object, and draws nothing from the game's
  // random source — so adding an effect never changes the bots' choices.
  return static_cast<uint32_t>(std::hash<std::string>{}(object.Path()));
}

}  // namespace

// The property setters write only to settings, which the simulation copies when it is built, so
// scene values have to be in place before the first call to Sim().
void ParticleSystem::DeclareFields(Fields<ParticleSystem>& f) {
  using P = ParticleSystem;
  // Two setters clamp: maxParticles to 0..4096, so 5000 becomes 4096 and -1 becomes 0, and
  // spiralArms to 0..64. Code that writes to settings directly bypasses both limits.
  f.Property(
       "duration", [](const P& p) { return p.settings.duration; },
       [](P& p, float v) { p.settings.duration = v; })
      .Property(
          "looping", [](const P& p) { return p.settings.looping; },
          [](P& p, bool v) { p.settings.looping = v; })
      .Property(
          "playOnAwake", [](const P& p) { return p.settings.playOnAwake; },
          [](P& p, bool v) { p.settings.playOnAwake = v; })
      .Property(
          "maxParticles", [](const P& p) { return p.settings.maxParticles; },
          [](P& p, int v) { p.settings.maxParticles = std::clamp(v, 0, kMaxParticlesPerEffect); })
      .Property(
          "emissionRate", [](const P& p) { return p.settings.emissionRate; },
          [](P& p, float v) { p.settings.emissionRate = v; })
      .Property(
          "startLifetime", [](const P& p) { return p.settings.startLifetime; },
          [](P& p, float v) { p.settings.startLifetime = v; })
      .Property(
          "startSpeed", [](const P& p) { return p.settings.startSpeed; },
          [](P& p, float v) { p.settings.startSpeed = v; })
      .Property(
          "startSize", [](const P& p) { return p.settings.startSize; },
          [](P& p, float v) { p.settings.startSize = v; })
      .Property(
          "startColor", [](const P& p) { return p.startColor(); },
          [](P& p, glm::vec4 v) { p.settings.startColor = v; })
      .Property(
          "shape", [](const P& p) { return p.settings.shape; },
          [](P& p, EmitterShape v) { p.settings.shape = v; })
      .Property(
          "shapeRadius", [](const P& p) { return p.settings.shapeRadius; },
          [](P& p, float v) { p.settings.shapeRadius = v; })
      .Property(
          "shapeAngleDeg", [](const P& p) { return p.settings.shapeAngleDeg; },
          [](P& p, float v) { p.settings.shapeAngleDeg = v; })
      .Property(
          "shapeHeight", [](const P& p) { return p.settings.shapeHeight; },
          [](P& p, float v) { p.settings.shapeHeight = v; })
      .Property(
          "orbitalSpeedDeg", [](const P& p) { return p.settings.orbitalSpeedDeg; },
          [](P& p, float v) { p.settings.orbitalSpeedDeg = v; })
      .Property(
          "radialSpeed", [](const P& p) { return p.settings.radialSpeed; },
          [](P& p, float v) { p.settings.radialSpeed = v; })
      .Property(
          "riseSpeed", [](const P& p) { return p.settings.riseSpeed; },
          [](P& p, float v) { p.settings.riseSpeed = v; })
      .Property(
          "funnelTopRadius", [](const P& p) { return p.settings.funnelTopRadius; },
          [](P& p, float v) { p.settings.funnelTopRadius = v; })
      .Property(
          "sizeEnd", [](const P& p) { return p.settings.sizeEnd; },
          [](P& p, float v) { p.settings.sizeEnd = v; })
      .Property(
          "alphaFadeIn", [](const P& p) { return p.settings.alphaFadeIn; },
          [](P& p, float v) { p.settings.alphaFadeIn = v; })
      .Property(
          "alphaFadeOut", [](const P& p) { return p.settings.alphaFadeOut; },
          [](P& p, float v) { p.settings.alphaFadeOut = v; })
      .Property(
          "spinSpeedDeg", [](const P& p) { return p.settings.spinSpeedDeg; },
          [](P& p, float v) { p.settings.spinSpeedDeg = v; })
      .Property(
          "worldSpace", [](const P& p) { return p.settings.worldSpace; },
          [](P& p, bool v) { p.settings.worldSpace = v; })
      .Property(
          "gravity", [](const P& p) { return p.settings.gravity; },
          [](P& p, glm::vec3 v) { p.settings.gravity = v; })
      .Property(
          "spiralArms", [](const P& p) { return p.settings.spiralArms; },
          [](P& p, int v) { p.settings.spiralArms = std::clamp(v, 0, 64); })
      .Property(
          "shadeVariation", [](const P& p) { return p.settings.shadeVariation; },
          [](P& p, float v) { p.settings.shadeVariation = v; })
      .Property(
          "baseShade", [](const P& p) { return p.settings.baseShade; },
          [](P& p, float v) { p.settings.baseShade = v; })
      .Setting("leanWith", &P::leanWith)
      .Setting("leanAmount", &P::leanAmount)
      .Setting("sprite", &P::sprite)
      .Setting("bodyOpacity", &P::bodyOpacity)
      .Computed("isPlaying", [](const P& p) { return p.isPlaying(); })
      .Computed("time", [](const P& p) { return p.time(); })
      .Computed("particleCount", [](const P& p) { return p.particleCount(); });
}

// Builds the simulation on first use, so Play, SetTime or SetStartColor also work ahead of Awake.
// Whichever call comes first fixes the settings and the seed; the component must already be
// attached to its object, because the seed comes from the object's path.
ParticleSimulation& ParticleSystem::Sim() {
  if (!sim_) sim_ = std::make_unique<ParticleSimulation>(settings, SeedFor(*gameObject()));
  return *sim_;
}

// Forces the build here so that the const readers, which cannot create the simulation, report live
// state from now on.
void ParticleSystem::Awake() {
  Sim();
}

// Simulate also keeps the matrix passed here, and Lean, DrawParams and Particles use that stored
// one. An object moved after this call is therefore drawn where it stood at the update.
void ParticleSystem::Update() {
  Sim().Simulate(Time::deltaTime(), transform()->localToWorldMatrix());
}

void ParticleSystem::Play() {
  Sim().Play();
}
void ParticleSystem::Stop() {
  Sim().Stop();
}
void ParticleSystem::Clear() {
  Sim().Clear();
}
// Before the simulation exists this gives playOnAwake, the value its playing flag will start from.
bool ParticleSystem::isPlaying() const {
  return sim_ ? sim_->IsPlaying() : settings.playOnAwake;
}
float ParticleSystem::time() const {
  return sim_ ? sim_->Time() : 0.0f;
}
void ParticleSystem::SetTime(float seconds) {
  Sim().SetTime(seconds);
}

// Writes both copies of the colour: settings for readers that run without a simulation, and the
// simulation's own for coming births. Setting only the first would leave an existing simulation
// emitting the old colour.
void ParticleSystem::SetStartColor(glm::vec4 color) {
  settings.startColor = color;
  Sim().SetStartColor(color);
}

glm::vec4 ParticleSystem::startColor() const {
  return sim_ ? sim_->StartColor() : settings.startColor;
}

int ParticleSystem::particleCount() const {
  return sim_ ? sim_->AliveCount() : 0;
}

// The span points into the simulation's pool. A later Update may slide or regrow that pool, so
// fetch the span anew each frame instead of keeping it.
std::span<const ParticleBirth> ParticleSystem::Births() const {
  return sim_ ? sim_->Births() : std::span<const ParticleBirth>();
}

// Pairs with Births(): a particle's age is this clock minus its bornAt. It is unrelated to time(),
// which wraps or rewinds.
double ParticleSystem::Clock() const {
  return sim_ ? sim_->Clock() : 0.0;
}

// Returns the sideways shift along the emitter's x and z per unit of height; zero means upright.
glm::vec2 ParticleSystem::Lean() const {
  const Transform* top = leanWith.get();
  if (top == nullptr || !sim_) return glm::vec2(0.0f);
  // The leaning axis in the emitter's own axes; its slope is how far the top goes per unit of
  // height. Steeper than 60 degrees reads as a fault, not a lean.
  const glm::mat3 linear(sim_->EmitterToWorld());
  // A flattened emitter matrix has no usable inverse. A uniform scale of 0.0001 gives a
  // determinant of 1e-12, so anything smaller counts as no lean.
  if (std::abs(glm::determinant(linear)) < 1e-12f) return glm::vec2(0.0f);
  const glm::vec3 up = glm::inverse(linear) * top->up();
  // An axis lying flat or pointing down would make the division below blow up or flip the lean to
  // the opposite side.
  if (up.y <= 1e-3f) return glm::vec2(0.0f);
  // Dividing by up.y cancels the vector's length, so a uniform emitter scale does not alter the
  // slope. An axis of (0.1, 1, 0) with leanAmount 2 gives (0.2, 0).
  const glm::vec2 slope = glm::vec2(up.x / up.y, up.z / up.y) * leanAmount;
  const float length = glm::length(slope);
  constexpr float kMaxSlope = 1.7f;
  // Shortens the slope but keeps its direction: (3, 4) has length 5 and becomes (1.02, 1.36). The
  // cap applies after leanAmount, so a large multiplier cannot exceed it.
  return length > kMaxSlope ? slope * (kMaxSlope / length) : slope;
}

// Packs the simulation's own settings, not the component's, so the parameters match the births
// they are drawn with. Without a simulation it falls back to settings at the identity transform.
ParticleParams ParticleSystem::DrawParams() const {
  if (!sim_) return PackParticleParams(settings, glm::mat4(1.0f));
  return PackParticleParams(sim_->Settings(), sim_->EmitterToWorld(), Lean());
}

// Uses the same Lean() as DrawParams, so both describe the same bend. The span views a buffer that
// the next call overwrites.
std::span<const Particle> ParticleSystem::Particles() const {
  return sim_ ? sim_->Particles(Lean()) : std::span<const Particle>();
}

void RegisterFxComponents() {
  RegisterComponent<ParticleSystem>("ParticleSystem", execution_order::kEffects);
}

}  // namespace squall
