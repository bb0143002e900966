// The per-frame collision work of a match: each tornado's sphere scan and the player's move.
// OverlapSphere is measured over 300 and 3,000 props at the same density and query radius; the
// ratio of the two, printed at the end, shows whether the scan's cost follows what is near
// rather than how many props the location holds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "platform/physics/collision_world.h"

namespace squall {
namespace {

constexpr float kPropSpacing = 3.0f;
constexpr float kScanRadius = 7.0f;  // a level-1 tornado's scan

// Trigger boxes on a square grid over a ground box, like props spread across a location.
// Returns the half width of the field.
float FillLocation(CollisionWorld& world, int props) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(props))));
  const float half = side * kPropSpacing * 0.5f;
  world.AddBox({{0, -0.5f, 0}}, {0, 0, 0}, {2 * half + 10, 1, 2 * half + 10}, false, 0);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
  std::uniform_real_distribution<float> turn(0.0f, 6.2832f);
  for (int i = 0; i < props; ++i) {
    const glm::vec3 at{(i % side) * kPropSpacing - half + jitter(random), 0.5f,
                       (i / side) * kPropSpacing - half + jitter(random)};
    const glm::quat rotation = glm::angleAxis(turn(random), glm::vec3(0, 1, 0));
    world.AddBox({at, rotation}, {0, 0.5f, 0}, {1, 1, 1}, true, static_cast<uint64_t>(i + 1));
  }
  return half;
}

void BM_OverlapSphere(benchmark::State& state) {
  CollisionWorld world;
  const float half = FillLocation(world, static_cast<int>(state.range(0)));
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(-half + kScanRadius, half - kScanRadius);
  std::vector<glm::vec3> centres(512);
  for (glm::vec3& c : centres) c = {across(random), 4.0f, across(random)};
  std::vector<uint64_t> found;
  found.reserve(1024);
  size_t next = 0;
  size_t total = 0;
  for (auto _ : state) {
    world.OverlapSphere(centres[next++ % centres.size()], kScanRadius, found);
    total += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphere)->Arg(300)->Arg(3000);

// The player walking in circles among 3,000 props, with walls around the location.
void BM_MoveCapsule(benchmark::State& state) {
  CollisionWorld world;
  const float half = FillLocation(world, 3000);
  for (int side = 0; side < 4; ++side) {
    const float sign = side % 2 == 0 ? 1.0f : -1.0f;
    const bool alongX = side < 2;
    const glm::vec3 at = alongX ? glm::vec3(0, 2, sign * half) : glm::vec3(sign * half, 2, 0);
    const glm::vec3 size = alongX ? glm::vec3(2 * half, 4, 1) : glm::vec3(1, 4, 2 * half);
    world.AddBox({at}, {0, 0, 0}, size, false, 0);
  }
  const ColliderId player = world.AddCapsule({}, 0.5f, 2, {0, 1, 0}, 1);
  const CollisionWorld::MoveSettings settings;
  int frame = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(frame++ % 600) / 600.0f * 6.2832f;
    const glm::vec3 step{std::cos(t) * 5.0f / 60.0f, -5.0f / 60.0f, std::sin(t) * 5.0f / 60.0f};
    benchmark::DoNotOptimize(world.MoveCapsule(player, step, settings));
  }
}
BENCHMARK(BM_MoveCapsule);

void PrintRatios(const bench::RatioReporter& reporter) {
  bench::PrintRatio(reporter, "OverlapSphere, 3000 props vs 300", "BM_OverlapSphere/3000",
                    "BM_OverlapSphere/300");
}
const bool kSummary = bench::AddSummary(PrintRatios);

}  // namespace
}  // namespace squall
