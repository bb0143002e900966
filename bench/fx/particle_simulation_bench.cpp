// One frame of every tornado's effects. Compare the per-particle time of 9 tornadoes with 1 to
// see that the cost grows with the particle count and nothing else, and world-space with local
// effects to see the price of swirling left-behind particles about a moving axis.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/fx/particle_simulation.h"
#include "tests/support/tornado_effects.h"

namespace squall {
namespace {

constexpr float kDt = 1.0f / 60;

struct Tornado {
  std::vector<ParticleSimulation> effects;
  glm::vec3 home;
};

glm::mat4 TornadoAt(const Tornado& tornado, int frame) {
  float t = static_cast<float>(frame) * kDt;
  glm::vec3 drift(std::cos(t) * 6, 0, std::sin(t) * 6);
  return glm::scale(glm::translate(glm::mat4(1), tornado.home + drift), glm::vec3(1.4f));
}

std::vector<Tornado> MakeTornadoes(int count, bool worldSpace) {
  std::vector<Tornado> tornadoes(static_cast<size_t>(count));
  uint32_t seed = 1;
  for (int i = 0; i < count; ++i) {
    Tornado& tornado = tornadoes[static_cast<size_t>(i)];
    tornado.home = {static_cast<float>(i % 3) * 20, 0, static_cast<float>(i / 3) * 20};
    for (ParticleSettings s : support::PrefabTornadoEffects().all()) {
      s.worldSpace = worldSpace;
      tornado.effects.emplace_back(s, seed++);
    }
  }
  return tornadoes;
}

void SimulateFrame(std::vector<Tornado>& tornadoes, int frame) {
  for (Tornado& tornado : tornadoes) {
    glm::mat4 toWorld = TornadoAt(tornado, frame);
    for (ParticleSimulation& effect : tornado.effects) effect.Simulate(kDt, toWorld);
  }
}

int AliveParticles(const std::vector<Tornado>& tornadoes) {
  int alive = 0;
  for (const Tornado& tornado : tornadoes) {
    for (const ParticleSimulation& effect : tornado.effects) alive += effect.AliveCount();
  }
  return alive;
}

void BM_TornadoEffectsFrame(benchmark::State& state) {
  std::vector<Tornado> tornadoes =
      MakeTornadoes(static_cast<int>(state.range(0)), state.range(1) != 0);
  int frame = 0;
  // Past the longest lifetime, so the pools hold their steady counts.
  for (; frame < 300; ++frame) SimulateFrame(tornadoes, frame);
  for (auto _ : state) {
    SimulateFrame(tornadoes, frame++);
    benchmark::ClobberMemory();
  }
  double particles = AliveParticles(tornadoes);
  state.counters["particles"] = particles;
  state.counters["per_particle"] = benchmark::Counter(
      particles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TornadoEffectsFrame)
    ->ArgNames({"tornadoes", "world"})
    ->Args({1, 0})
    ->Args({9, 0})
    ->Args({9, 1});

}  // namespace
}  // namespace squall
