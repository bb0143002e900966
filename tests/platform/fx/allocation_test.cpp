/*
 * Checks that running particle simulations allocate nothing once warmed up. Two funnels and a
 * world-space swirl run on a moving emitter before the counter opens, then keep running through
 * Clear, Stop, Play and SetTime.
 */
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/fx/particle_simulation.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/tornado_effects.h"

namespace squall {
namespace {

TEST(ParticleAllocationTest, SteadyFramesAllocateNothing) {
  const support::TornadoEffects& effects = support::PrefabTornadoEffects();
  ParticleSettings world = effects.groundSwirl;
  world.worldSpace = true;
  ParticleSimulation simulations[] = {ParticleSimulation(effects.outerFunnel, 1),
                                      ParticleSimulation(effects.innerFunnel, 2),
                                      ParticleSimulation(world, 3)};
  glm::mat4 toWorld(1);
  auto frame = [&](int i) {
    toWorld = glm::translate(glm::mat4(1), {i * 0.1f, 0, 0});
    for (ParticleSimulation& sim : simulations) sim.Simulate(1.0f / 60, toWorld);
  };
  for (int i = 0; i < 240; ++i) frame(i);  // past the first lifetimes: the pools have filled

  const support::AllocationScope allocations;
  for (int i = 240; i < 480; ++i) frame(i);
  simulations[0].Clear();
  simulations[1].Stop();
  simulations[1].Play();
  simulations[2].SetTime(50);
  // One more second of frames lets the cleared, restarted and skipped simulations emit again, so
  // the alive check at the end shows the zero count came from simulations still at work.
  for (int i = 480; i < 540; ++i) frame(i);
  EXPECT_EQ(allocations.Count(), 0);
  for (const ParticleSimulation& sim : simulations) EXPECT_GT(sim.AliveCount(), 0);
}

}  // namespace
}  // namespace squall
