#pragma once

#include <string>
#include <string_view>

#include "frontend/frontend_components.h"
#include "platform/data/scene_components.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_components.h"
#include "tests/support/scene_run.h"

namespace squall {

// A scene from tests/frontend/scenes under a fresh engine whose scene source is that folder;
// records every scene load.
struct FrontendScene : support::SceneRun {
  explicit FrontendScene(std::string_view name)
      : SceneRun(std::string(SQUALL_SOURCE_DIR) + "/tests/frontend/scenes") {
    RegisterSceneComponents();
    RegisterUiComponents();
    RegisterFrontendComponents();
    Screen::SetSize(1280, 720);
    Input::Reset();
    EventSystem::Reset();
    EventSystem::Install(engine);
    Open(name);
  }
};

}  // namespace squall
