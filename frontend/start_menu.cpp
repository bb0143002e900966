/*
 * Connects the start screen's buttons to scene loading, web pages and one panel. Start does all
 * the binding, and everything else happens on a press. The name field is only held here:
 * MenuManager reaches it through its own reference to this component, then fills it and saves its
 * edits.
 */
#include "frontend/start_menu.h"

#include <utility>

#include "platform/device/url.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline
#include "platform/ui/input_field.h"

namespace squall {

void StartMenu::DeclareFields(Fields<StartMenu>& f) {
  f.Setting("startButton", &StartMenu::startButton)
      .Setting("privacyPolicyButton", &StartMenu::privacyPolicyButton)
      .Setting("moreGamesButton", &StartMenu::moreGamesButton)
      .Setting("settingsButton", &StartMenu::settingsButton)
      .Setting("playerNameField", &StartMenu::playerNameField)
      .Setting("privacyPolicyPanel", &StartMenu::privacyPolicyPanel)
      .Setting("closePrivacyPolicy", &StartMenu::closePrivacyPolicy)
      .Setting("privacyPolicy", &StartMenu::privacyPolicy)
      .Setting("moreGames", &StartMenu::moreGames);
}

void StartMenu::Start() {
  // The table points at the fields rather than copying them. The page addresses are read from the
  // component at the press, not here.
  const std::pair<Ref<Button>*, Action> actions[] = {
      {&startButton, [this] { StartButton(); }},
      {&privacyPolicyButton, [this] { DeviceUrl::Open(privacyPolicy); }},
      {&moreGamesButton, [this] { MoreGames(); }},
      {&settingsButton, [this] { OpenSettingsPanel(); }},
      {&closePrivacyPolicy, [this] { ClosePrivacyPolicy(); }},
  };
  for (const auto& [button, action] : actions) {
    // An unset button is skipped, so the others still work.
    if (*button) (*button)->onClick.AddListener(action);
  }
}

void StartMenu::StartButton() {
  SceneManager::LoadScene("Shop");
}

void StartMenu::OpenSettingsPanel() {
  if (privacyPolicyPanel && !privacyPolicyPanel->activeInHierarchy()) {
    privacyPolicyPanel->SetActive(true);
  }
}

void StartMenu::ClosePrivacyPolicy() {
  // Tests visibility in the whole hierarchy, so a panel under a hidden parent is left as it is.
  if (privacyPolicyPanel && privacyPolicyPanel->activeInHierarchy()) {
    privacyPolicyPanel->SetActive(false);
  }
}

void StartMenu::MoreGames() {
  DeviceUrl::Open(moreGames);
}

}  // namespace squall
