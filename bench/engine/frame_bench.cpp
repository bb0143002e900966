#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

// The cheapest every-frame step a game object can have.
class Spinner : public Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * Time::deltaTime(); }
};

// A spinner that also keeps one routine waiting, as many game objects do.
class Pulser : public Spinner {
 public:
  int beats = 0;
  void Start() override { StartRoutine(Beat()); }
  Routine Beat() {
    while (true) {
      co_await NextFrame{};
      ++beats;
    }
  }
};

template <class T>
void SteadyFrame(benchmark::State& state) {
  const int64_t objects = state.range(0);
  Engine engine;
  for (int64_t i = 0; i < objects; ++i) GameObject::Create("o")->AddComponent<T>();
  for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60);  // first-frame steps done

  const int64_t before = support::AllocationCount();
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  const int64_t allocations = support::AllocationCount() - before;

  state.counters["objects"] = static_cast<double>(objects);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(objects),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

BENCHMARK(SteadyFrame<Spinner>)->Name("Frame/Update")->Arg(1000)->Arg(10000);
BENCHMARK(SteadyFrame<Pulser>)->Name("Frame/UpdateAndRoutine")->Arg(1000)->Arg(10000);

// How each benchmark of this binary grows from 1,000 objects to 10,000: 10x is linear, more
// means a per-object cost that grows with the scene.
void PrintRatios(const bench::RatioReporter& reporter) {
  const std::string suffix = "/1000";
  for (const auto& [name, time] : reporter.realTimes()) {
    if (!name.ends_with(suffix)) continue;
    const std::string family = name.substr(0, name.size() - suffix.size());
    bench::PrintRatio(reporter, family + ", 10000 vs 1000 objects (10x is linear)",
                      family + "/10000", name);
  }
}
const bool kSummary = bench::AddSummary(PrintRatios);

}  // namespace
}  // namespace squall
