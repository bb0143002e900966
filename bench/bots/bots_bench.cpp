// The cost of the bots' world: building the navigation mesh of a match scene, and one frame of
// that scene with 0, 8 and 64 bot tornadoes. The scene is scenes/Arena.json when it can be read
// (its bots replaced by the requested number), else a generated ground with 300 props.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "bench/bench_main.h"
#include "core/save_manager.h"
#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/nav/nav_surface.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace squall {
namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kBotPrefab = "prefabs/bot_tornado.json";
constexpr int kGeneratedProps = 300;
// Frames run before timing, so that every bot has a goal and the crowd has spread out.
constexpr int kWarmUpFrames = 300;

const std::filesystem::path kScenes = std::filesystem::path(SQUALL_SOURCE_DIR) / "scenes";

void PrepareProcess() {
  static const bool registered = [] {
    RegisterAllComponents();
    Assets::SetRoot(kScenes);
    Log::SetEcho(0);
    return true;
  }();
  (void)registered;
  Preferences::Install(PreferenceStore::InMemory());
  SaveManager::isDeleteObject = false;
  Random::Seed(5);
}

// A ground with walls round it and props on a grid, the size of the arena.
json GeneratedScene() {
  json objects = json::array();
  objects.push_back(
      {{"name", "World"},
       {"components", {{{"type", "NavSurface"}, {"ground", {"World/Ground"}}}}},
       {"children",
        {{{"name", "Ground"},
          {"components", {{{"type", "ModelRenderer"}, {"model", "models/ground.json"}}}}}}}});
  for (int i = 0; i < kGeneratedProps; ++i) {
    const float x = -75.0f + 5.0f * static_cast<float>(i % 30);
    const float z = -75.0f + 15.0f * static_cast<float>(i / 30);
    objects.push_back({{"prefab", "prefabs/prop_crate.json"}, {"position", {x, 0, z}}});
  }
  objects.push_back({{"name", "Spawn"}, {"position", {0, 0.05, 0}}});
  objects.push_back({{"prefab", "prefabs/player_tornado.json"}, {"name", "Player"}});
  objects.push_back({{"name", "GameManager"},
                     {"components",
                      {{{"type", "GameManager"},
                        {"playerController", "Player"},
                        {"spawnPoints", {"Spawn"}},
                        {"sizeLevelsOffset", {1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2}}}}}});
  return {{"objects", objects}};
}

// The arena as its file has it, or the generated scene; `label` says which.
json MatchScene(std::string& label) {
  json doc;
  std::string error;
  if (ReadJsonFile(kScenes / "Arena.json", doc, error)) {
    label = "Arena";
    return doc;
  }
  label = "generated (" + error + ")";
  return GeneratedScene();
}

bool NamesAny(const json& value, const std::vector<std::string>& names) {
  if (value.is_string()) return std::find(names.begin(), names.end(), value) != names.end();
  if (value.is_array() || value.is_object()) {
    for (const json& item : value) {
      if (NamesAny(item, names)) return true;
    }
  }
  return false;
}

// Drops every object (at any depth) whose components refer to one of `names`: the labels and
// indicators of removed bots.
void DropReferrers(json& objects, const std::vector<std::string>& names) {
  for (auto it = objects.begin(); it != objects.end();) {
    if (NamesAny(it->value("components", json::array()), names)) {
      it = objects.erase(it);
      continue;
    }
    if (it->contains("children")) DropReferrers((*it)["children"], names);
    ++it;
  }
}

// Brings the scene to `bots` bots: fewer than it has drops the last ones (with their labels and
// indicators), more adds plain ones on a ring. The match is made long enough that its end never
// comes into the measurement.
void SetBots(json& doc, int bots) {
  json& objects = doc["objects"];
  std::vector<std::string> dropped;
  int kept = 0;
  for (auto it = objects.begin(); it != objects.end();) {
    if (it->value("prefab", "") != kBotPrefab || kept < bots) {
      kept += it->value("prefab", "") == kBotPrefab ? 1 : 0;
      ++it;
      continue;
    }
    dropped.push_back(it->value("name", ""));
    it = objects.erase(it);
  }
  DropReferrers(objects, dropped);
  for (int i = kept; i < bots; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(bots);
    objects.push_back({{"prefab", kBotPrefab},
                       {"name", "Bench Bot " + std::to_string(i)},
                       {"position", {40.0f * std::cos(angle), 0.0f, 40.0f * std::sin(angle)}}});
  }
  for (json& object : objects) {
    if (!object.contains("components")) continue;
    for (json& component : object["components"]) {
      if (component.value("type", "") == "GameManager") component["timerMinuts"] = 1000;
    }
  }
}

// Room for every timed frame ahead, so that keeping a time allocates nothing in the frames.
std::vector<double>& FrameTimes() {
  static std::vector<double> times = [] {
    std::vector<double> t;
    t.reserve(1 << 20);
    return t;
  }();
  return times;
}

bool Start(Engine& engine, const json& doc, benchmark::State& state) {
  SceneLoadResult result = SceneLoader(kScenes).LoadJson(doc, "Arena", "bench arena");
  if (!result.scene) {
    state.SkipWithError(result.error.c_str());
    return false;
  }
  engine.SwitchTo(std::move(result.scene));
  return true;
}

void BM_NavMeshBuild(benchmark::State& state) {
  PrepareProcess();
  std::string label;
  json doc = state.range(0) == 0 ? MatchScene(label) : GeneratedScene();
  if (state.range(0) != 0) label = "generated";
  Engine engine;
  if (!Start(engine, doc, state)) return;
  engine.RunFrame(kDt);
  NavSurface* surface = NavSurface::Active();
  if (surface == nullptr || !surface->IsBuilt()) {
    state.SkipWithError("the scene has no built NavSurface");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(surface->Rebuild());
  state.counters["polygons"] = static_cast<double>(surface->polygonCount());
  state.SetLabel(label);
}
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(1)->ArgName("generated")->Unit(benchmark::kMillisecond);

void BM_MatchFrame(benchmark::State& state) {
  PrepareProcess();
  std::string label;
  json doc = MatchScene(label);
  SetBots(doc, static_cast<int>(state.range(0)));
  Engine engine;
  if (!Start(engine, doc, state)) return;
  for (int i = 0; i < kWarmUpFrames; ++i) engine.RunFrame(kDt);
  // Each frame is timed too: a frame where every bot plans at once shows as the worst one.
  std::vector<double>& frames = FrameTimes();
  frames.clear();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(kDt);
    frames.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  const NavSurface* surface = NavSurface::Active();
  state.counters["agents"] = surface ? static_cast<double>(surface->crowd().AgentCount()) : 0.0;
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["p99_us"] = frames[frames.size() * 99 / 100];
    state.counters["worst_us"] = frames.back();
  }
  state.SetLabel(label);
}
BENCHMARK(BM_MatchFrame)->ArgName("bots")->Arg(0)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void PrintRatios(const bench::RatioReporter& reporter) {
  for (const char* bots : {"8", "64"}) {
    bench::PrintRatio(reporter, std::string("match frame, ") + bots + " bots vs none",
                      std::string("BM_MatchFrame/bots:") + bots, "BM_MatchFrame/bots:0");
  }
}
const bool kSummary = bench::AddSummary(PrintRatios);

}  // namespace
}  // namespace squall
