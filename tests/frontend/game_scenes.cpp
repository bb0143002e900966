#include "game_scenes.h"

#include <algorithm>

#include "app/game_app.h"
#include "core/save_manager.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/game_object.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

GameScenes::GameScenes(std::string_view first, const std::function<void()>& beforeLoad)
    : MatchScene(
          first,
          [&] {
            RegisterAllComponents();
            // Nothing listens there: a finished match's result goes nowhere, quickly.
            WebLeaderboard::SetServiceOverride("http://127.0.0.1:9");
            if (beforeLoad) beforeLoad();
          },
          std::string(SQUALL_SOURCE_DIR) + "/scenes") {
  engine.sceneLoaded.AddListener([this](const std::string& scene) { loads.push_back(scene); });
}

GameScenes::~GameScenes() {
  WebLeaderboard::SetServiceOverride("");
}

void GameScenes::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

bool GameScenes::RunUntilLoaded(std::string_view scene, int limit) {
  const size_t before = std::count(loads.begin(), loads.end(), scene);
  for (int i = 0; i < limit; ++i) {
    Frame();
    if (static_cast<size_t>(std::count(loads.begin(), loads.end(), scene)) > before) return true;
  }
  return false;
}

int GameScenes::SavedInt(const std::string& key, int fallback) const {
  return Preferences::Current().GetInt(SaveManager::GetKeyProject() + key, fallback);
}

bool GameScenes::Shown(std::string_view path) const {
  const GameObject* object = Object(path);
  return object != nullptr && object->activeInHierarchy();
}

}  // namespace squall
