/*
 * Brings up a scene for a test in a known state and gives short ways to click, find objects and
 * read labels. The constructor resets the process-wide services first and opens the scene last, so
 * nothing from an earlier test reaches the new one through them.
 */
#include "match_scene.h"

#include <gtest/gtest.h>

#include "actors/player_components.h"
#include "actors/player_controller.h"
#include "actors/view_components.h"
#include "core/core_components.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "frontend/frontend_components.h"
#include "match_ui/match_ui_components.h"
#include "platform/data/scene_components.h"
#include "platform/device/language.h"
#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

namespace {

// Runs again for every MatchScene, so each of these calls has to bear being repeated.
void RegisterEverything() {
  RegisterSceneComponents();
  RegisterUiComponents();
  RegisterWebComponents();
  RegisterCoreComponents();
  RegisterPlayerComponents();
  RegisterViewComponents();
  RegisterMatchUiComponents();
  RegisterFrontendComponents();
}

}  // namespace

// Writes to the store installed at that moment. Called before a MatchScene is built, the value
// would be lost when the constructor installs a fresh store.
void SetSavedInt(const std::string& key, int value) {
  Preferences::Current().SetInt(SaveManager::GetKeyProject() + key, value);
}

MatchScene::MatchScene(std::string_view sceneName, const std::function<void()>& beforeLoad,
                       std::string folder)
    : SceneRun(folder.empty() ? std::string(SQUALL_SOURCE_DIR) + "/tests/match_ui/scenes"
                              : std::move(folder)) {
  RegisterEverything();
  Screen::SetSize(1280, 720);
  Input::Reset();
  EventSystem::Reset();
  EventSystem::Install(engine);
  Log::Clear();
  DeviceLanguage::SetOverride(SystemLanguage::English);
  Preferences::Install(PreferenceStore::InMemory());
  if (beforeLoad) beforeLoad();
  // The failure is recorded without stopping the test, so the body still runs after a scene that
  // did not open.
  if (const std::string error = Open(sceneName); !error.empty()) ADD_FAILURE() << error;
}

// A frame follows only a click that went through; a refused one returns its reason with no time
// passed.
std::string MatchScene::Click(std::string_view path) {
  std::string error;
  if (!EventSystem::ClickPath(path, error)) return error;
  Frame();
  return "";
}

GameObject* MatchScene::Object(std::string_view path) const {
  GameObject* o = SceneRun::Object(path);
  if (o == nullptr) ADD_FAILURE() << "no object " << path;
  return o;
}

// The fallback is static because a reference is returned, and its text keeps a missing label
// distinct from an empty one.
const std::string& MatchScene::TextAt(std::string_view path) const {
  static const std::string none = "<no text>";
  GameObject* o = Object(path);
  const Text* text = o != nullptr ? o->GetComponent<Text>() : nullptr;
  return text != nullptr ? text->text : none;
}

GameManager& MatchScene::gm() const {
  return *GameManager::Instance();
}

// Needs a current player; one of another type makes the reference cast throw std::bad_cast.
PlayerController& MatchScene::player() const {
  return dynamic_cast<PlayerController&>(*gm().playerController);
}

}  // namespace squall
