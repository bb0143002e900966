/*
 * Times the loading of a generated JSON scene, alone and followed by a switch and one engine
 * frame. Both benchmarks register the component types, write a prefab to a temporary folder and
 * build the document before timing starts, so the loop reuses one document and one loader. The
 * folder has to outlive the loop because the document refers to the prefab by a path relative to
 * it.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/data/fields.h"
#include "platform/data/scene_components.h"
#include "platform/data/scene_loader.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace squall {
namespace {

using nlohmann::json;

class Prop : public Component {
 public:
  int score = 1;
  float radius = 0.5f;
  glm::vec3 spin{0.0f};
  // Ties the JSON keys used in the prefab and in MakeScene to members; a renamed key has to change
  // in all three places.
  static void DeclareFields(Fields<Prop>& f) {
    f.Setting("score", &Prop::score).Setting("radius", &Prop::radius).Setting("spin", &Prop::spin);
  }
};

// A folder holding one prefab, for as long as the benchmark runs.
class PrefabFolder {
 public:
  PrefabFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, not a
    // temporary or a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "squall-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(path_ / "prefabs");
    std::ofstream(path_ / "prefabs/tree.json") << R"({"name": "Tree",
      "components": [{"type": "Prop", "score": 3, "radius": 1.5, "spin": [0, 1, 0]}],
      "children": [{"name": "Crown", "position": [0, 2, 0]}]})";
  }
  ~PrefabFolder() {
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `count` objects, each with a Prop of three settings; one in ten is a prefab instance.
json MakeScene(int64_t count) {
  json objects = json::array();
  for (int64_t i = 0; i < count; ++i) {
    // Lays objects out in rows of 100: object 1234 stands at x 34, z 12.
    const float x = static_cast<float>(i % 100), z = static_cast<float>(i / 100);
    // A count of 1000 gives 100 prefab entries and 900 plain ones. The prefab entries give score 4
    // where the file has 3, so overrides are part of the measured work.
    if (i % 10 == 0) {
      objects.push_back({{"prefab", "prefabs/tree.json"},
                         {"name", "Tree" + std::to_string(i)},
                         {"position", {x, 0, z}},
                         {"set", {{"Prop", {{"score", 4}}}}}});
    } else {
      objects.push_back(
          {{"name", "Prop" + std::to_string(i)},
           {"position", {x, 0, z}},
           {"components",
            {{{"type", "Prop"}, {"score", i % 7}, {"radius", 0.25}, {"spin", {0, 0, 1}}}}}});
    }
  }
  return {{"objects", objects}};
}

// Runs at the start of each benchmark call, so the same names are registered repeatedly in one
// process.
void Register() {
  RegisterSceneComponents();
  RegisterComponent<Prop>("Prop");
}

void PerObject(benchmark::State& state, int64_t objects) {
  state.counters["objects"] = static_cast<double>(objects);
  // The rate is objects times iterations over elapsed time, and inverting it gives time per
  // object: 1000 objects in 2 ms shows as 2 us. Children from the prefab are not in the count.
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(objects),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void LoadScene(benchmark::State& state) {
  Register();
  PrefabFolder folder;
  const json document = MakeScene(state.range(0));
  SceneLoader loader(folder.path());
  for (auto _ : state) {
    SceneLoadResult result = loader.LoadJson(document, "Bench", "Bench.json");
    if (!result.scene) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.scene.get());
    // The scene is released while the clock is stopped; left to the end of the loop body, its
    // destruction would be timed.
    state.PauseTiming();
    result.scene.reset();  // tearing a detached scene down is not loading
    state.ResumeTiming();
  }
  PerObject(state, state.range(0));
}

// Loading and switching to it, which also tears down the scene switched away from.
void LoadAndSwitch(benchmark::State& state) {
  Register();
  PrefabFolder folder;
  const json document = MakeScene(state.range(0));
  SceneLoader loader(folder.path());
  Engine engine;
  for (auto _ : state) {
    SceneLoadResult result = loader.LoadJson(document, "Bench", "Bench.json");
    if (!result.scene) state.SkipWithError(result.error.c_str());
    engine.SwitchTo(std::move(result.scene));
    // This frame is timed as well, so the result is load, switch and one frame together.
    engine.RunFrame(1.0f / 60);
  }
  PerObject(state, state.range(0));
}

// The argument is appended to the name, giving Scene/Load/1000 and Scene/Load/10000, whose times
// can be compared for linear growth.
BENCHMARK(LoadScene)->Name("Scene/Load")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndSwitch)
    ->Name("Scene/LoadAndSwitch")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace squall
