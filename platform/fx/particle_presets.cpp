/*
 * Builds each preset from the ParticleSettings defaults and overrides only the fields listed, so
 * duration, looping, playOnAwake and gravity keep the struct's values.
 */
#include "platform/fx/particle_presets.h"

namespace squall {

// Rising 2.5 per second for 3 seconds, a particle climbs 7.5, just past the height of 7 where the
// wall stops widening.
ParticleSettings OuterFunnelPreset() {
  ParticleSettings s;
  s.shape = EmitterShape::Funnel;
  s.shapeRadius = 0.6f;
  s.funnelTopRadius = 3.5f;
  s.shapeHeight = 7;
  s.emissionRate = 60;
  s.maxParticles = 240;
  s.startLifetime = 3;
  s.startSpeed = 0;
  s.riseSpeed = 2.5f;
  s.orbitalSpeedDeg = 220;
  s.startSize = 1.6f;
  s.sizeEnd = 1.8f;
  s.alphaFadeIn = 0.15f;
  s.alphaFadeOut = 0.35f;
  s.startColor = {1, 1, 1, 0.55f};
  s.spinSpeedDeg = 40;
  return s;
}

// Rising 3 per second for 2 seconds ends a life right at the shapeHeight of 6.
ParticleSettings InnerFunnelPreset() {
  ParticleSettings s;
  s.shape = EmitterShape::Funnel;
  s.shapeRadius = 0.3f;
  s.funnelTopRadius = 1.8f;
  s.shapeHeight = 6;
  s.emissionRate = 50;
  s.maxParticles = 120;
  s.startLifetime = 2;
  s.startSpeed = 0;
  s.riseSpeed = 3;
  s.orbitalSpeedDeg = 320;
  s.radialSpeed = -0.3f;
  s.startSize = 0.9f;
  s.sizeEnd = 1.4f;
  s.alphaFadeIn = 0.1f;
  s.alphaFadeOut = 0.3f;
  s.startColor = {1, 1, 1, 0.8f};
  s.spinSpeedDeg = 90;
  return s;
}

// The outward spread comes from startSpeed along the ring's direction; the lift over a 1.5 second
// life is only 0.3.
ParticleSettings GroundSwirlPreset() {
  ParticleSettings s;
  s.shape = EmitterShape::Circle;
  s.shapeRadius = 1.5f;
  s.emissionRate = 40;
  s.maxParticles = 80;
  s.startLifetime = 1.5f;
  s.startSpeed = 0.8f;
  s.riseSpeed = 0.2f;
  s.orbitalSpeedDeg = 150;
  s.startSize = 1.2f;
  s.sizeEnd = 2.5f;
  s.alphaFadeIn = 0.2f;
  s.alphaFadeOut = 0.5f;
  s.startColor = {1, 1, 1, 0.5f};
  s.spinSpeedDeg = 30;
  return s;
}

}  // namespace squall
