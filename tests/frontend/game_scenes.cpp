/*
 * Runs the real game scenes for tests, with ads served locally and match results kept from leaving
 * the machine. Construction prepares the process-wide services before the base class gets its
 * scene, then connects the ad kit and the load record to the engine. After that, tests drive the
 * game through frames, clicks and waits for a scene, and read back saved values and visibility.
 */
#include "game_scenes.h"

#include <algorithm>

#include <memory>

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "core/save_manager.h"
#include "platform/adkit/ad_kit.h"
#include "platform/adkit/local_ad_source.h"
#include "platform/device/log.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

GameScenes::GameScenes(std::string_view first, const std::function<void()>& beforeLoad)
    : MatchScene(
          first,
          [&] {
            RegisterAllComponents();
            AdKit::Reset();
            AdKit::SetSource(std::make_unique<LocalAdSource>(LocalAdSource::Fill::Always));
            // Nothing listens there: a finished match's result goes nowhere, quickly.
            WebLeaderboard::SetServiceOverride("http://127.0.0.1:9");
            // Runs last, so a test's own saves or settings come on top of the setup above.
            if (beforeLoad) beforeLoad();
          },
          std::string(SQUALL_SOURCE_DIR) + "/scenes") {
  // The engine belongs to the base class, so it can be used only once that is built.
  AdKit::Install(engine);
  engine.sceneLoaded.AddListener([this](const std::string& scene) { loads.push_back(scene); });
}

GameScenes::~GameScenes() {
  WebLeaderboard::SetServiceOverride("");
  AdKit::Reset();
}

void GameScenes::Frames(int count) {
  // Frames go through the ad kit, so that ad time advances together with the game.
  for (int i = 0; i < count; ++i) AdKit::RunFrame(engine, 1 / 60.f);
}

// A rewarded video takes half a second to come up, then runs 6 s; its close button comes after 2 s.
void GameScenes::WatchVideo(bool toTheEnd) {
  Frames(40);
  ASSERT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::RewardedVideo) << "no video up";
  // Seven seconds outlast the 6 s video; 150 frames are 2.5 s, enough for the close button but
  // well short of the end.
  Frames(toTheEnd ? 7 * 60 : 150);
  std::string error;
  ASSERT_TRUE(AdKit::ClickControl("Close", error)) << error;
  Frames(4);
}

// Returns an empty string on success, otherwise the reason, in which case no frame is run.
std::string GameScenes::Press(std::string_view path) {
  std::string error;
  if (!EventSystem::ClickPath(path, error)) return error;
  Frames(1);
  return "";
}

bool GameScenes::RunUntilLoaded(std::string_view scene, int limit) {
  // Counts earlier loads of this scene, so that a reload is noticed: with one already recorded,
  // the wait ends at the second.
  const size_t before = std::count(loads.begin(), loads.end(), scene);
  for (int i = 0; i < limit; ++i) {
    Frames(1);
    if (static_cast<size_t>(std::count(loads.begin(), loads.end(), scene)) > before) return true;
  }
  ADD_FAILURE() << "scene now: " << SceneManager::ActiveSceneName() << ", loads: " << loads.size()
                << ", frame " << engine.frameCount();
  if (AdKit::Covering()) ADD_FAILURE() << "an ad is up: " << AdKit::StateJson().dump();
  // Say why: a scene that fails to load leaves one error line.
  for (const LogEntry& e : Log::Entries()) {
    if (e.level != LogLevel::Info) ADD_FAILURE() << e.text;
  }
  return false;
}

int GameScenes::SavedInt(std::string_view key, int fallback) const {
  // Adds the project prefix by hand, because the key is read directly from the preferences.
  return Preferences::Current().GetInt(SaveManager::GetKeyProject() + std::string(key), fallback);
}

// A missing object counts as not shown, and so does one under an inactive parent.
bool GameScenes::Shown(std::string_view path) const {
  const GameObject* object = Object(path);
  return object != nullptr && object->activeInHierarchy();
}

}  // namespace squall
