// Frame cost of the renderer with many copies of a few props: the CPU time to build and submit a
// frame, and the draw calls, for 300 and for 3,000 instances of ten models. Draw calls must not
// grow with the number of instances; allocations per steady frame must be zero.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/model/mesh_builder.h"
#include "platform/model/model_loader.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

constexpr glm::ivec2 kSize{960, 540};
constexpr const char* kModels[] = {"tree", "bush",  "house", "car",
                                   "rock", "fence", "lamp",  "crate"};

struct Stage {
  Window window;
  Renderer renderer;
  std::vector<MeshId> meshes;
  std::string problem;

  Stage() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings settings;
    settings.width = kSize.x;
    settings.height = kSize.y;
    settings.hidden = true;
    settings.vsync = false;
    problem = window.Open(settings);
    if (problem.empty()) problem = renderer.Open();
    if (!problem.empty()) return;
    for (const char* name : kModels) {
      const ModelResult model =
          LoadModel(std::string(SQUALL_SOURCE_DIR) + "/assets/models/" + name + ".json");
      meshes.push_back(renderer.UploadMesh(BuildMesh(model.model)));
    }
    // Two plain shapes make ten models.
    for (ModelShape shape : {ModelShape::Cylinder, ModelShape::Sphere}) {
      ModelPart part;
      part.shape = shape;
      part.position = {0, 0.5f, 0};
      meshes.push_back(renderer.UploadMesh(BuildMesh(ModelData{{part}})));
    }
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

// `count` props spread over an arena in front of the camera, a tornado's particles, a HUD.
void FillScene(DrawList& list, const std::vector<MeshId>& meshes, int count,
               std::vector<ParticleSprite>& particles) {
  list.Clear();
  list.camera.position = {0, 18, -30};
  list.camera.rotation = LookRotation(glm::vec3(0, 0, 10) - list.camera.position);
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const float spacing = 80.0f / static_cast<float>(side);
  for (int i = 0; i < count; ++i) {
    const glm::vec3 at{(static_cast<float>(i % side) - side * 0.5f) * spacing, 0,
                       static_cast<float>(i / side) * spacing - 20.0f};
    const glm::mat4 model =
        glm::rotate(glm::translate(glm::mat4(1.0f), at), static_cast<float>(i), glm::vec3(0, 1, 0));
    list.meshes.push_back({meshes[static_cast<size_t>(i) % meshes.size()], model});
  }
  particles.clear();
  for (int i = 0; i < 600; ++i) {
    const float t = static_cast<float>(i % 200) / 200.0f, a = static_cast<float>(i) * 2.4f;
    particles.push_back({{std::cos(a) * (0.5f + 2 * t), t * 8, 5 + std::sin(a) * (0.5f + 2 * t)},
                         1.0f,
                         {0.9f, 0.9f, 0.95f, 0.5f}});
  }
  list.particles.push_back(ParticleBatch::Of(std::span<const ParticleSprite>(particles)));
  list.texts.push_back({"Буря", {0, 9, 5}, {1, 1, 1, 1}, 1.0f, true});
  list.Add(UiQuad{{10, 500, 200, 30}, {0.5f, 0.5f}, 0, {0, 0, 0, 0.5f}});
  list.Add(UiText{"02:05  Score 12/30",
                  {10, 500, 200, 30},
                  20,
                  {1, 1, 1, 1},
                  {HAlign::Center, VAlign::Middle}});
}

void BM_Frame(benchmark::State& state) {
  Stage& stage = TheStage();
  if (!stage.problem.empty()) {
    state.SkipWithError(stage.problem.c_str());
    return;
  }
  DrawList list;
  std::vector<ParticleSprite> particles;
  FillScene(list, stage.meshes, static_cast<int>(state.range(0)), particles);
  stage.renderer.Draw(list, kSize);  // warm-up: buffers grow, glyphs rasterise
  stage.window.SwapBuffers();
  double build = 0, submit = 0;
  long allocations = 0;
  for (auto _ : state) {
    support::AllocationScope counter;
    const auto start = std::chrono::steady_clock::now();
    stage.renderer.Draw(list, kSize);
    const auto end = std::chrono::steady_clock::now();
    allocations += counter.Count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    build += stage.renderer.Stats().buildMs;
    submit += stage.renderer.Stats().submitMs;
    // The GPU (a software one on a machine without graphics) catches up outside the timed part.
    stage.renderer.Finish();
    stage.window.SwapBuffers();
  }
  const RenderStats& stats = stage.renderer.Stats();
  const auto n = static_cast<double>(state.iterations());
  state.counters["instances"] = static_cast<double>(stats.meshInstances);
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["buildMs"] = build / n;
  state.counters["submitMs"] = submit / n;
  state.counters["allocsPerFrame"] = static_cast<double>(allocations) / n;
}

BENCHMARK(BM_Frame)->Arg(300)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace squall
