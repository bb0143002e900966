#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace squall {

// Where particles are born and which way they first move. Every shape lies in the emitter's
// local space: y is up, the base sits on y = 0.
enum class EmitterShape {
  Point,   // at the origin, moving in a random direction
  Cone,    // anywhere on a disc of shapeRadius, tilted outward by up to shapeAngleDeg
  Circle,  // on a flat ring of shapeRadius on the ground, moving outward along it (dust)
  Funnel,  // on the base ring of shapeRadius, rising; the radius widens to funnelTopRadius at
           // shapeHeight and every particle keeps to the inside of that wall
};

// The tuning of one effect. Plain data with a default for every field, flat so that scene files
// can carry it field by field. Speeds are emitter-local units per second, angles degrees,
// lifetime fractions 0..1. A tornado's effects are tuned in its prefab (scenes/prefabs/, made by
// tools/make_arena.py).
struct ParticleSettings {
  float duration = 5;  // seconds of one run; a looping system starts over after it
  bool looping = true;
  bool playOnAwake = true;  // playing from construction
  int maxParticles = 300;   // size of the fixed pool; emission beyond it is dropped
  float emissionRate = 30;  // particles per second

  float startLifetime = 2;  // seconds
  float startSpeed = 1;     // along the shape's direction
  float startSize = 0.5f;   // sprite edge length
  glm::vec4 startColor{1};

  EmitterShape shape = EmitterShape::Cone;
  float shapeRadius = 1;
  float shapeAngleDeg = 25;  // Cone: widest tilt from up
  float shapeHeight = 5;     // Funnel: height at which the radius reaches funnelTopRadius

  float orbitalSpeedDeg = 0;  // spin about the emitter's up axis (tornado swirl)
  float radialSpeed = 0;      // + outward / - inward, never across the axis
  float riseSpeed = 0;        // along emitter up
  float funnelTopRadius = 3;  // Funnel: radius grows linearly with height up to this
  int spiralArms = 0;         // Funnel: births bunch on this many arms, which the swirl winds
                              // into bands (0: anywhere round the ring)

  float sizeEnd = 1;                              // size multiplier at end of life (lerp from 1)
  float alphaFadeIn = 0.1f, alphaFadeOut = 0.3f;  // fractions of lifetime
  float spinSpeedDeg = 0;                         // sprite rotation about the view axis
  float shadeVariation = 0;  // 0..1: each particle is this much darker or lighter at random
  float baseShade = 0;       // 0..1: how much darker particles are at the base than at the top

  bool worldSpace = false;  // local: particles move with the emitter
  glm::vec3 gravity{0};     // world units per second squared
};

}  // namespace squall
