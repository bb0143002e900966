#include "frontend/menu_manager.h"

#include "ads/ads_manager.h"
#include "core/save_manager.h"
#include "frontend/front_keys.h"
#include "frontend/start_menu.h"
#include "platform/device/log.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

// How far the games-played target moves each time a visit finds it reached.
constexpr int kGameCountStep = 100;

}  // namespace

void MenuManager::DeclareFields(Fields<MenuManager>& f) {
  f.State("playerName", &MenuManager::playerName)
      .Setting("startMenu", &MenuManager::startMenu)
      .Setting("testB", &MenuManager::testB)
      .State("maxGameCount", &MenuManager::maxGameCount)
      .Setting("bar", &MenuManager::bar)
      .Setting("barText", &MenuManager::barText)
      .Setting("playerLvlText", &MenuManager::playerLvlText)
      .State("gameCount", &MenuManager::gameCount)
      .State("playerLvl", &MenuManager::playerLvl);
}

void MenuManager::SetMaxGameCount(int value) {
  maxGameCount = value;
  SaveManager::SetKey(FrontKeys::maxGameCount.name, value);
}

void MenuManager::SetPlayerName(const std::string& value) {
  playerName = value;
  SaveManager::SetKey(FrontKeys::PlayerNamer.name, value);
}

void MenuManager::SetGameCount(int value) {
  gameCount = value;
  SaveManager::SetKey(FrontKeys::GameCount.name, value);
}

void MenuManager::SetPlayerLvl(int value) {
  playerLvl = value;
  SaveManager::SetKey(FrontKeys::PlayerLvl.name, value);
}

void MenuManager::Start() {
  playerName = Read(FrontKeys::PlayerNamer);
  InputField* field = startMenu ? startMenu->playerNameField.get() : nullptr;
  // Filled without notice, so a first visit writes nothing; edits from here on save the name.
  if (field != nullptr) {
    field->SetTextWithoutNotify(playerName);
    Listen(field->onValueChanged, [this, field](const std::string&) { ChangeName(*field); });
  }
  playerLvl = Read(FrontKeys::PlayerLvl);
  gameCount = Read(FrontKeys::GameCount);
  maxGameCount = Read(FrontKeys::maxGameCount);
  // Once per visit: a count far past the target takes several visits to catch up.
  if (gameCount >= maxGameCount) SetMaxGameCount(maxGameCount + kGameCountStep);
  if (testB) {
    testB->onClick.AddListener(
        [] { AdsManager::ShowRewardedVideoWithoutConfirmation([] { Log::Info("f"); }); });
  }
  BarUpdate();
}

void MenuManager::ChangeName(const InputField& inputField) {
  SetPlayerName(inputField.text());
}

void MenuManager::BarUpdate() {
  if (bar) {
    bar->SetFillAmount(
        gameCount >= 1 ? static_cast<float>(gameCount) / static_cast<float>(maxGameCount) : 0.0f);
  }
  if (barText) barText->text = std::to_string(gameCount) + "/" + std::to_string(maxGameCount);
  if (playerLvlText) playerLvlText->text = std::to_string(playerLvl);
}

}  // namespace squall
