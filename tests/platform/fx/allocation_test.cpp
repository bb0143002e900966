#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/fx/particle_presets.h"
#include "platform/fx/particle_simulation.h"

// Counts every heap allocation of this test binary, so a test can show a stretch of code makes
// none.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace squall {
namespace {

TEST(ParticleAllocationTest, SteadyFramesAllocateNothing) {
  ParticleSettings outer = OuterFunnelPreset();
  ParticleSettings world = GroundSwirlPreset();
  world.worldSpace = true;
  ParticleSimulation simulations[] = {ParticleSimulation(outer, 1),
                                      ParticleSimulation(InnerFunnelPreset(), 2),
                                      ParticleSimulation(world, 3)};
  glm::mat4 toWorld(1);
  auto frame = [&](int i) {
    toWorld = glm::translate(glm::mat4(1), {i * 0.1f, 0, 0});
    for (ParticleSimulation& sim : simulations) sim.Simulate(1.0f / 60, toWorld);
  };
  for (int i = 0; i < 240; ++i) frame(i);  // past the first lifetimes: the pools have filled

  long before = allocations.load();
  for (int i = 240; i < 480; ++i) frame(i);
  simulations[0].Clear();
  simulations[1].Stop();
  simulations[1].Play();
  simulations[2].SetTime(50);
  for (int i = 480; i < 540; ++i) frame(i);
  EXPECT_EQ(allocations.load() - before, 0);
  for (const ParticleSimulation& sim : simulations) EXPECT_GT(sim.AliveCount(), 0);
}

}  // namespace
}  // namespace squall
