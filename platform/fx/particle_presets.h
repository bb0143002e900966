#pragma once

#include "platform/fx/particle_settings.h"

namespace squall {

// The three effects that make a tornado read as one coloured funnel. They are emitter-local, so
// they travel and grow with the tornado's object; their colour is white here because the game
// paints each tornado by setting the start colour. Scene files carry the same values, field by
// field (units: local units, seconds, degrees per second):
//
// Outer funnel — the main body, on the tornado's own object. Wide, slow-spinning, soft.
//   shape Funnel, shapeRadius 0.6, funnelTopRadius 3.5, shapeHeight 7,
//   emissionRate 60, maxParticles 240, startLifetime 3, startSpeed 0, riseSpeed 2.5,
//   orbitalSpeedDeg 220, radialSpeed 0, startSize 1.6, sizeEnd 1.8,
//   alphaFadeIn 0.15, alphaFadeOut 0.35, startColor (1, 1, 1, 0.55), spinSpeedDeg 40.
//
// Inner funnel — the dense core, on the child "TornadoBorders 1". Narrower, faster, drawn
// inward so it fills the funnel rather than lining it.
//   shape Funnel, shapeRadius 0.3, funnelTopRadius 1.8, shapeHeight 6,
//   emissionRate 50, maxParticles 120, startLifetime 2, startSpeed 0, riseSpeed 3,
//   orbitalSpeedDeg 320, radialSpeed -0.3, startSize 0.9, sizeEnd 1.4,
//   alphaFadeIn 0.1, alphaFadeOut 0.3, startColor (1, 1, 1, 0.8), spinSpeedDeg 90.
//
// Ground swirl — dust at the foot, on the child "Ground". A ring on the ground that spins,
// spreads outward and barely lifts.
//   shape Circle, shapeRadius 1.5, emissionRate 40, maxParticles 80, startLifetime 1.5,
//   startSpeed 0.8, riseSpeed 0.2, orbitalSpeedDeg 150, radialSpeed 0, startSize 1.2,
//   sizeEnd 2.5, alphaFadeIn 0.2, alphaFadeOut 0.5, startColor (1, 1, 1, 0.5),
//   spinSpeedDeg 30.
//
// All three loop with duration 5 and play on awake. The pools hold a little more than the
// steady count (emissionRate × startLifetime), so a tornado never runs short.

ParticleSettings OuterFunnelPreset();
ParticleSettings InnerFunnelPreset();
ParticleSettings GroundSwirlPreset();

}  // namespace squall
