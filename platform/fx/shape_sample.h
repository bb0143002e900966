#pragma once

#include <glm/vec3.hpp>

#include "platform/fx/particle_random.h"
#include "platform/fx/particle_settings.h"

namespace squall {

// A particle's birth in the emitter's local space: where it appears and the unit direction its
// start speed points along.
struct ShapeSample {
  glm::vec3 position{0};
  glm::vec3 direction{0, 1, 0};
};

// Draws one birth from the settings' shape.
ShapeSample SampleShape(const ParticleSettings& settings, ParticleRandom& random);

// The funnel wall's radius at a local height: shapeRadius at the base, funnelTopRadius at
// shapeHeight and above, the base radius below the base. Never negative.
float FunnelRadiusAt(const ParticleSettings& settings, float height);

}  // namespace squall
