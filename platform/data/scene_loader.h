#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"

namespace squall {

class Scene;
class GameObject;
struct LoadContext;

struct SceneLoadResult {
  std::unique_ptr<Scene> scene;  // null on error
  std::string error;             // "file: /json/path: what" on error
};

// Reads scene files (docs/scene-format.md) into a detached Scene: objects, children, components
// and their settings, prefab instances with overrides, and references resolved by path. Either
// the whole file loads or nothing does — the first problem is returned, naming the file and the
// JSON path.
class SceneLoader {
 public:
  // `assetRoot`: the folder scene names, prefab paths and model paths are relative to.
  explicit SceneLoader(std::filesystem::path assetRoot);

  SceneLoadResult LoadByName(std::string_view name);
  SceneLoadResult LoadFile(const std::filesystem::path& file);
  SceneLoadResult LoadJson(const nlohmann::json& document, std::string sceneName,
                           const std::string& fileLabel);
  const std::filesystem::path& assetRoot() const { return assetRoot_; }
  bool HasScene(std::string_view name) const;

 private:
  struct Reader;
  const nlohmann::json* Prefab(const std::string& path, LoadContext& ctx,
                               const std::string& jsonPath);
  std::filesystem::path assetRoot_;
  std::map<std::string, nlohmann::json> prefabCache_;
};

}  // namespace squall
