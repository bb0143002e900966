#pragma once

#include <memory>
#include <span>

#include "platform/data/fields.h"
#include "platform/fx/particle_settings.h"
#include "platform/fx/particle_simulation.h"
#include "platform/scene/component.h"

namespace squall {

// A particle effect on a scene object: its settings come from the scene file, and it simulates
// every frame (headless too) so that drawing only has to show Particles().
class ParticleSystem : public Component {
 public:
  static void DeclareFields(Fields<ParticleSystem>& f);

  ParticleSettings settings;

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
  std::span<const Particle> Particles() const;

  void Awake() override;
  void Update() override;

 private:
  ParticleSimulation& Sim();
  std::unique_ptr<ParticleSimulation> sim_;
};

// Registers ParticleSystem for scene files.
void RegisterFxComponents();

}  // namespace squall
