// Navigation costs: building a level-sized mesh, and one crowd step at two crowd sizes. The
// crowd step is reported as a ratio (64 agents against 8) measured in the same run, together
// with the allocations a steady step makes (it should make none).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

constexpr float kHalfGround = 100.0f;
constexpr int kObstacles = 300;
constexpr float kDt = 1.0f / 60.0f;

// A 200 x 200 ground with small boxes scattered over it, the same every run.
NavGeometry Level() {
  NavGeometry geometry;
  geometry.AddQuad({0, 0, 0}, {kHalfGround, kHalfGround}, NavTriangle::Ground);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> along(-kHalfGround + 5.0f, kHalfGround - 5.0f);
  std::uniform_real_distribution<float> size(0.5f, 1.5f);
  for (int i = 0; i < kObstacles; ++i) {
    const glm::vec3 half{size(random), size(random), size(random)};
    geometry.AddBox({along(random), half.y, along(random)}, half, NavTriangle::Obstacle);
  }
  return geometry;
}

const NavMesh& LevelMesh() {
  static NavMesh* mesh = [] {
    auto* built = new NavMesh;
    std::string error;
    if (!built->Build(Level(), NavBuildSettings{}, &error)) {
      std::fprintf(stderr, "bench_nav: %s\n", error.c_str());
      std::exit(1);
    }
    return built;
  }();
  return *mesh;
}

void BM_BuildLevelMesh(benchmark::State& state) {
  const NavGeometry geometry = Level();
  for (auto _ : state) {
    NavMesh mesh;
    std::string error;
    if (!mesh.Build(geometry, NavBuildSettings{}, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(mesh.PolygonCount());
  }
  NavMesh mesh;
  mesh.Build(geometry, NavBuildSettings{}, nullptr);
  state.counters["polygons"] = mesh.PolygonCount();
}
BENCHMARK(BM_BuildLevelMesh)->Unit(benchmark::kMillisecond);

// Agents roaming the level, each heading for a fresh random point whenever it arrives.
class Roamers {
 public:
  explicit Roamers(int count) : random_(11) {
    crowd_.Init(LevelMesh(), CrowdSettings{}, nullptr);
    for (int i = 0; i < count; ++i) ids_.push_back(crowd_.AddAgent(RandomPoint(), {}, nullptr));
    for (int id : ids_) crowd_.SetDestination(id, RandomPoint());
  }

  void Step() {
    for (int id : ids_) {
      if (crowd_.HasArrived(id)) crowd_.SetDestination(id, RandomPoint());
    }
    crowd_.Update(kDt);
  }

  // Every agent at once gets a goal anywhere on the level, most of them far.
  void SendAllFar() {
    for (int id : ids_) crowd_.SetDestination(id, RandomPoint(1.0f));
  }

 private:
  // Near the middle by default, so that agents meet and avoid each other.
  glm::vec3 RandomPoint(float spread = 0.2f) {
    std::uniform_real_distribution<float> along(-kHalfGround + 2.0f, kHalfGround - 2.0f);
    glm::vec3 p{along(random_) * spread, 0.0f, along(random_) * spread};
    LevelMesh().SamplePosition(p, 10.0f, &p);
    return p;
  }

  NavCrowd crowd_;
  std::vector<int> ids_;
  std::mt19937 random_;
};

void BM_CrowdUpdate(benchmark::State& state) {
  Roamers roamers(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) roamers.Step();  // past the first plans
  const support::AllocationScope allocations;
  long long steps = 0;
  for (auto _ : state) {
    roamers.Step();
    ++steps;
  }
  state.counters["agents"] = static_cast<double>(state.range(0));
  state.counters["allocs_per_update"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(steps);
}
BENCHMARK(BM_CrowdUpdate)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

// Once a second every agent is sent far away in the same frame (a match's start, or bots all
// drawing new goals together): the steps that plan them are the crowd's dearest, so the worst
// step is reported beside the mean.
void BM_CrowdPlanBurst(benchmark::State& state) {
  Roamers roamers(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) roamers.Step();
  static std::vector<double> steps = [] {
    std::vector<double> v;
    v.reserve(1 << 20);
    return v;
  }();
  steps.clear();
  for (auto _ : state) {
    if (steps.size() % 60 == 0) roamers.SendAllFar();
    const auto start = std::chrono::steady_clock::now();
    roamers.Step();
    steps.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(steps.begin(), steps.end());
  state.counters["agents"] = static_cast<double>(state.range(0));
  if (!steps.empty()) {
    state.counters["p99_us"] = steps[steps.size() * 99 / 100];
    state.counters["worst_us"] = steps.back();
  }
}
BENCHMARK(BM_CrowdPlanBurst)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void PrintRatios(const bench::RatioReporter& reporter) {
  if (auto r = reporter.Ratio("BM_CrowdUpdate/64", "BM_CrowdUpdate/8", /*cpu=*/true)) {
    std::printf("crowd update, 64 agents vs 8: %.2fx the time (%.2fx per agent)\n", *r, *r / 8.0);
  }
}
const bool kSummary = bench::AddSummary(PrintRatios);

}  // namespace
}  // namespace squall
