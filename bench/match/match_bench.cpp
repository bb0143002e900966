// One headless frame of "Arena" mid-match with every component running, against the same scene
// with ten times the props, and the same frame on the largest shipped location. The extra props
// stand in nine more copies of the arena's prop field beside it: they exist, wait and get drawn
// by bots' random picks, but no tornado is near them, so a scan that only looks at what is near
// costs the same.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "bench/arena_copies.h"
#include "bench/bench_main.h"
#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 30 * 60;  // thirty seconds in: mid-match

nlohmann::json ArenaWithPropCopies(int copies) {
  return bench::ArenaWithPropCopies(copies, [](nlohmann::json& position, int copy) {
    position[0] = position[0].get<double>() + 180.0 * copy;
  });
}

struct Match {
  std::unique_ptr<Engine> engine;
  size_t props = 0;

  Match(const nlohmann::json& scene, const std::string& name) {
    Log::SetEcho(0);
    Preferences::Install(PreferenceStore::InMemory());
    RegisterAllComponents();
    Random::Seed(1);
    Assets::SetRoot(std::string(SQUALL_SOURCE_DIR) + "/scenes");
    engine = std::make_unique<Engine>();
    SceneLoader loader(Assets::Root());
    SceneLoadResult result = loader.LoadJson(scene, name, name + ".json");
    if (!result.scene) {
      std::fprintf(stderr, "%s\n", result.error.c_str());
      std::abort();
    }
    engine->SwitchTo(std::move(result.scene));
    Input::SetAxisOverride("Vertical", 1.0f);
    for (int i = 0; i < kWarmUpFrames; ++i) Step(i);
    for (const auto& o : engine->scene().objects()) props += o->CompareTag("Prop") ? 1 : 0;
  }

  // The player weaves, so it keeps meeting props and rivals.
  void Step(int frame) {
    Input::SetAxisOverride("Horizontal", (frame / 90) % 2 == 0 ? 0.7f : -0.7f);
    engine->RunFrame(kDt);
  }
};

// The shipped location with the most props (of scenes/locations.json), read as it stands.
nlohmann::json LargestLocation(std::string& name) {
  std::ifstream in(std::string(SQUALL_SOURCE_DIR) + "/scenes/locations.json");
  const nlohmann::json list = nlohmann::json::parse(in)["locations"];
  nlohmann::json largest;
  size_t most = 0;
  for (const auto& entry : list) {
    std::ifstream file(std::string(SQUALL_SOURCE_DIR) + "/scenes/" +
                       entry["scene"].get<std::string>() + ".json");
    nlohmann::json scene = nlohmann::json::parse(file);
    for (const auto& object : scene["objects"]) {
      if (object.value("name", "") != "Props" || object["children"].size() <= most) continue;
      most = object["children"].size();
      name = entry["scene"].get<std::string>();
      largest = scene;
    }
  }
  return largest;
}

void Measure(benchmark::State& state, Match& match) {
  int frame = kWarmUpFrames;
  const int64_t allocationsBefore = support::AllocationCount();
  int64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    match.Step(frame++);
    ++frames;
  }
  const double micros =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(frames);
  state.counters["props"] = static_cast<double>(match.props);
  state.counters["allocs/frame"] =
      static_cast<double>(support::AllocationCount() - allocationsBefore) /
      static_cast<double>(frames);
  state.counters["pct_of_60Hz_frame"] = micros / (1e6 / 60.0) * 100.0;
}

void Frame(benchmark::State& state) {
  Match match(ArenaWithPropCopies(static_cast<int>(state.range(0))), "Arena");
  Measure(state, match);
}

// The match frame where it costs most: the biggest location the player can choose.
void LargestLocationFrame(benchmark::State& state) {
  std::string name;
  const nlohmann::json scene = LargestLocation(name);
  Match match(scene, name);
  state.SetLabel(name);
  Measure(state, match);
}

// Long enough to be steady, short enough to stay inside the two-minute match.
BENCHMARK(Frame)->Arg(1)->Arg(10)->Iterations(2400)->Unit(benchmark::kMicrosecond);
BENCHMARK(LargestLocationFrame)->Iterations(2400)->Unit(benchmark::kMicrosecond);

void PrintRatios(const bench::RatioReporter& reporter) {
  bench::PrintRatio(reporter, "Arena frame, ten times the props", "Frame/10/iterations:2400",
                    "Frame/1/iterations:2400");
}
const bool kSummary = bench::AddSummary(PrintRatios);

}  // namespace
}  // namespace squall
