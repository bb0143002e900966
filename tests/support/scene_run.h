#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/scene_loader.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace squall::support {

// A fresh engine whose scenes come from one folder, by name, as the game's come from scenes/:
// it records every scene load and finds objects of the running scene by path. Fixtures derive
// from it, register their components and set up the services they need, then Open a scene.
struct SceneRun {
  Engine engine;
  SceneLoader loader;
  std::vector<std::string> loads;

  explicit SceneRun(std::string folder) : loader(std::move(folder)) {
    engine.SetSceneFactory([this](std::string_view scene, std::string& error) {
      SceneLoadResult result = loader.LoadByName(scene);
      error = result.error;
      return std::move(result.scene);
    });
    engine.sceneLoaded.AddListener([this](const std::string& scene) { loads.push_back(scene); });
  }

  // Switches to the scene `name` (the switch is not counted as a load); its error, or "".
  std::string Open(std::string_view name) {
    SceneLoadResult result = loader.LoadByName(name);
    if (result.scene) engine.SwitchTo(std::move(result.scene));
    loads.clear();
    return result.error;
  }

  GameObject* Object(std::string_view path) const {
    for (const auto& o : Scene::Running()->objects()) {
      if (o->Path() == path) return o.get();
    }
    return nullptr;
  }
  template <class T>
  T* At(std::string_view path) const {
    GameObject* o = Object(path);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  bool Active(std::string_view path) const {
    GameObject* o = Object(path);
    return o != nullptr && o->activeInHierarchy();
  }
};

}  // namespace squall::support
