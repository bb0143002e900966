// Drawing "Arena" mid-match at 1280 × 720, offscreen through Mesa: the CPU time to build and
// submit a frame, the whole frame with Mesa's rendering, draw calls and allocations — with the
// location's props and with ten times as many (the copies stand beside the arena, in view of
// the camera's far plane, so culling can't hide the difference).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/window_backend.h"
#include "bench/arena_copies.h"
#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 20 * 60;

nlohmann::json ArenaWithPropCopies(int copies) {
  // Copies fill the arena's own field again, slightly shifted: all of them in the view.
  return bench::ArenaWithPropCopies(copies, [](nlohmann::json& position, int copy) {
    position[0] = position[0].get<double>() + 1.7 * copy;
    position[2] = position[2].get<double>() + 1.3 * copy;
  });
}

void Draw(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Log::SetEcho(0);
  Preferences::Install(PreferenceStore::InMemory());
  RegisterAllComponents();
  Random::Seed(1);
  Assets::SetRoot(std::string(SQUALL_SOURCE_DIR) + "/scenes");
  auto engine = std::make_unique<Engine>();
  EventSystem::Install(*engine);
  WindowBackend window;
  // Second argument: 0 the default quality (auto: low on a software renderer), 1 full.
  const RenderQuality quality = state.range(1) == 1 ? RenderQuality::Full : RenderQuality::Auto;
  if (std::string problem = window.Open(1280, 720, true, quality); !problem.empty()) {
    state.SkipWithError(("no window: " + problem).c_str());
    return;
  }
  SceneLoader loader(Assets::Root());
  SceneLoadResult result =
      loader.LoadJson(ArenaWithPropCopies(static_cast<int>(state.range(0))), "Arena", "Arena.json");
  if (!result.scene) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  engine->SwitchTo(std::move(result.scene));
  Input::SetAxisOverride("Vertical", 0.6f);
  for (int i = 0; i < kWarmUpFrames; ++i) engine->RunFrame(kDt);

  double buildMs = 0, submitMs = 0, drawCalls = 0;
  int64_t frames = 0;
  int64_t frameAllocations = 0, drawAllocations = 0;
  for (auto _ : state) {
    const int64_t a = support::AllocationCount();
    engine->RunFrame(kDt);
    const int64_t b = support::AllocationCount();
    window.Draw();
    frameAllocations += b - a;
    drawAllocations += support::AllocationCount() - b;
    const RenderStats& stats = window.renderStats();
    buildMs += stats.buildMs;
    submitMs += stats.submitMs;
    drawCalls += stats.drawCalls;
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["drawCalls"] = drawCalls / n;
  state.counters["cpuBuildMs"] = buildMs / n;
  state.counters["cpuSubmitMs"] = submitMs / n;
  state.counters["allocs/frame"] = static_cast<double>(frameAllocations) / n;
  state.counters["allocs/draw"] = static_cast<double>(drawAllocations) / n;
  int props = 0;
  for (const auto& o : engine->scene().objects()) props += o->CompareTag("Prop") ? 1 : 0;
  state.counters["props"] = props;
}

BENCHMARK(Draw)
    ->ArgNames({"copies", "full"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace squall
