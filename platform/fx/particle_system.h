#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/data/fields.h"
#include "platform/fx/particle_settings.h"
#include "platform/fx/particle_simulation.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Transform;

// A particle effect on a scene object: its settings come from the scene file. Every frame
// (headless too) it runs only the emission — births and deaths; where each particle is, is
// worked out when it is drawn, from its birth (particle_motion.h).
class ParticleSystem final : public Component {
 public:
  static void DeclareFields(Fields<ParticleSystem>& f);

  ParticleSettings settings;
  // The effect's top leans the way this transform's up axis does (a swaying body); unset: it
  // stands straight up its own axis.
  Ref<Transform> leanWith;
  // How much further the effect leans than the body it follows (a body's lean of a few degrees
  // reads as a bend of the whole funnel once it is doubled or more).
  float leanAmount = 1;
  // The sprite each particle is drawn with; empty: the soft round blob.
  std::string sprite;
  // Above 0: a funnel is drawn as one spinning translucent body over the heights its particles
  // cover, each of its walls this opaque, instead of as the particles themselves.
  float bodyOpacity = 0;

  void Play();
  void Stop();
  void Clear();
  bool isPlaying() const;
  // The playback position in seconds.
  float time() const;
  void SetTime(float seconds);
  // One constant start colour for the particles emitted from now on.
  void SetStartColor(glm::vec4 color);
  glm::vec4 startColor() const;
  int particleCount() const;
  // What drawing needs: the live births, the clock their ages run on, and the closed form's
  // constants for the emitter as it stands now.
  std::span<const ParticleBirth> Births() const;
  double Clock() const;
  ParticleParams DrawParams() const;
  // The live particles evaluated on the CPU (tests and tools; drawing does it on the GPU).
  std::span<const Particle> Particles() const;

  void Awake() override;
  void Update() override;

 private:
  ParticleSimulation& Sim();
  glm::vec2 Lean() const;
  std::unique_ptr<ParticleSimulation> sim_;
};

// Registers ParticleSystem for scene files.
void RegisterFxComponents();

}  // namespace squall
