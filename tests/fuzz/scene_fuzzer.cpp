// Scene loading under a fuzzer: the input is a scene, a prefab and a model file, separated by NUL
// bytes (which JSON text never holds). The prefab lands at prefabs/fuzz.json and the model at
// models/fuzz.json of a private copy of the scenes folder, so the scene can place them as well as
// anything the game ships. A scene that loads runs a few frames.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/game_app.h"
#include "platform/data/assets.h"
#include "platform/data/json_file.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/model/mesh_builder.h"
#include "platform/model/model_loader.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 3;
constexpr float kFrameTime = 1.0f / 60.0f;

// The private copy of the scenes folder, made on the first input and removed at exit.
class AssetCopy {
 public:
  AssetCopy() : root_(fs::temp_directory_path() / ("squall-fuzz-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::copy(fs::path(SQUALL_SOURCE_DIR) / "scenes", root_, fs::copy_options::recursive);
    squall::Log::SetEcho(0);
    squall::RegisterAllComponents();
    squall::Screen::SetSize(640, 360);
    squall::Assets::SetRoot(root_);
  }
  ~AssetCopy() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  AssetCopy(const AssetCopy&) = delete;
  AssetCopy& operator=(const AssetCopy&) = delete;
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

std::string_view NextPart(std::string_view& rest) {
  const size_t cut = rest.find('\0');
  const std::string_view part = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return part;
}

void WriteFile(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const AssetCopy assets;
  const fs::path& root = assets.root();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view scene = NextPart(rest);
  const std::string_view prefab = NextPart(rest);
  const std::string_view model = NextPart(rest);
  WriteFile(root / "prefabs" / "fuzz.json", prefab);
  WriteFile(root / "models" / "fuzz.json", model);

  // The model parser on its own, as the cache reads each model file only once per process.
  if (squall::ModelResult parsed = squall::ParseModel(model, "models/fuzz.json")) {
    squall::BuildMesh(parsed.model);
  }

  nlohmann::json document;
  std::string error;
  if (!squall::ParseJson(scene, "Scene.json", document, error)) return 0;
  squall::Engine engine;
  squall::EventSystem::Install(engine);
  squall::SceneLoader loader(root);
  engine.SetSceneFactory([&loader](std::string_view name, std::string& problem) {
    squall::SceneLoadResult result = loader.LoadByName(name);
    problem = result.error;
    return std::move(result.scene);
  });
  squall::SceneLoadResult loaded = loader.LoadJson(document, "Fuzz", "Scene.json");
  if (!loaded.scene) return 0;
  engine.SwitchTo(std::move(loaded.scene));
  for (int i = 0; i < kFrames && !engine.quitRequested(); ++i) engine.RunFrame(kFrameTime);
  return 0;
}
