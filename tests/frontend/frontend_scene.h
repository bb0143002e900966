#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/frontend_components.h"
#include "platform/data/scene_components.h"
#include "platform/data/scene_loader.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_components.h"

namespace squall {

// A scene from tests/frontend/scenes under a fresh engine whose scene source is that folder;
// records every scene load.
struct FrontendScene {
  Engine engine;
  SceneLoader loader{std::string(SQUALL_SOURCE_DIR) + "/tests/frontend/scenes"};
  std::vector<std::string> loads;

  explicit FrontendScene(std::string_view name) {
    RegisterSceneComponents();
    RegisterUiComponents();
    RegisterFrontendComponents();
    Screen::SetSize(1280, 720);
    Input::Reset();
    EventSystem::Reset();
    EventSystem::Install(engine);
    engine.SetSceneFactory([this](std::string_view scene, std::string& error) {
      SceneLoadResult result = loader.LoadByName(scene);
      error = result.error;
      return std::move(result.scene);
    });
    engine.sceneLoaded.AddListener([this](const std::string& scene) { loads.push_back(scene); });
    SceneLoadResult result = loader.LoadByName(name);
    if (result.scene) engine.SwitchTo(std::move(result.scene));
    loads.clear();
  }

  template <class T>
  T* At(std::string_view path) const {
    for (const auto& o : Scene::Running()->objects()) {
      if (o->Path() == path) return o->GetComponent<T>();
    }
    return nullptr;
  }
};

}  // namespace squall
