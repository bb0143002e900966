#pragma once

#include <vector>

#include "platform/fx/particle_settings.h"

namespace squall::support {

// The tornado's effects as the player's tornado prefab tunes them, read through the scene
// loader, so tests and benchmarks run the tuning the game plays with. Their colour is the
// prefab's; the game paints each tornado by setting the start colour.
struct TornadoEffects {
  ParticleSettings outerFunnel;  // the main body, on the tornado's own object
  ParticleSettings innerFunnel;  // the dense core, drawn inward ("TornadoBorders 1")
  ParticleSettings groundSwirl;  // the dust ring at the foot ("Ground")
  ParticleSettings debris;       // bits carried round the foot ("Debris")

  std::vector<ParticleSettings> all() const {
    return {outerFunnel, innerFunnel, groundSwirl, debris};
  }
};

// Reads them once; a missing or broken prefab is a failed test run, so this aborts with the
// loader's message.
const TornadoEffects& PrefabTornadoEffects();

}  // namespace squall::support
