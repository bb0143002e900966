/*
 * Loads the saved player values into fields, shows them and writes changes back. Start reads the
 * store first, then moves the games target if it was reached, and draws last. From then on each
 * edit of the name field goes through ChangeName to SetPlayerName and is saved at once.
 */
#include "frontend/menu_manager.h"

#include "ads/ads_manager.h"
#include "core/save_keys.h"
#include "core/save_manager.h"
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

// Like the other setters, this does not redraw; call BarUpdate afterwards if the screen must
// follow.
void MenuManager::SetMaxGameCount(int value) {
  maxGameCount = value;
  SaveManager::Write(SaveKeys::gamesTarget, value);
}

void MenuManager::SetPlayerName(const std::string& value) {
  playerName = value;
  SaveManager::Write(SaveKeys::playerName, value);
}

void MenuManager::SetGameCount(int value) {
  gameCount = value;
  SaveManager::Write(SaveKeys::gameCount, value);
}

void MenuManager::SetPlayerLvl(int value) {
  playerLvl = value;
  SaveManager::Write(SaveKeys::playerLevel, value);
}

void MenuManager::Start() {
  playerName = SaveManager::Read(SaveKeys::playerName);
  // The field belongs to StartMenu. Without it the name is still loaded, but cannot be edited
  // here.
  InputField* field = startMenu ? startMenu->playerNameField.get() : nullptr;
  // Filled without notice, so a first visit writes nothing; edits from here on save the name.
  if (field != nullptr) {
    field->SetTextWithoutNotify(playerName);
    Listen(field->onValueChanged, [this, field](const std::string&) { ChangeName(*field); });
  }
  playerLvl = SaveManager::Read(SaveKeys::playerLevel);
  gameCount = SaveManager::Read(SaveKeys::gameCount);
  // With a target of 100, a count of 250 moves it to 200 on this visit and to 300 on the next. A
  // count of exactly 100 moves it too.
  maxGameCount = SaveManager::Read(SaveKeys::gamesTarget);
  // Once per visit: a count far past the target takes several visits to catch up.
  if (gameCount >= maxGameCount) SetMaxGameCount(maxGameCount + kGameCountStep);
  if (testB) {
    testB->onClick.AddListener(
        [] { AdsManager::ShowRewardedVideoWithoutConfirmation([] { Log::Info("f"); }); });
  }
  // Drawn after the target has moved: a count of 100 that just reached 100 shows as "100/200",
  // half full.
  BarUpdate();
}

void MenuManager::ChangeName(const InputField& inputField) {
  SetPlayerName(inputField.text());
}

void MenuManager::BarUpdate() {
  if (bar) {
    // The casts keep the fraction: 40 of 100 gives 0.4, where integer division would give 0. A
    // count below 1 gives 0 without dividing.
    bar->SetFillAmount(
        gameCount >= 1 ? static_cast<float>(gameCount) / static_cast<float>(maxGameCount) : 0.0f);
  }
  if (barText) barText->text = std::to_string(gameCount) + "/" + std::to_string(maxGameCount);
  if (playerLvlText) playerLvlText->text = std::to_string(playerLvl);
}

}  // namespace squall
