#pragma once

#include <string>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class GameObject;
class InputField;

// The start screen's buttons: start (into the shop), privacy policy and more games (web pages
// in the system browser), and the settings panel with its close button.
class StartMenu : public Component {
 public:
  static void DeclareFields(Fields<StartMenu>& f);

  Ref<Button> startButton;
  Ref<Button> privacyPolicyButton;
  Ref<Button> moreGamesButton;
  Ref<Button> settingsButton;
  Ref<InputField> playerNameField;
  Ref<GameObject> privacyPolicyPanel;
  Ref<Button> closePrivacyPolicy;
  std::string privacyPolicy;
  std::string moreGames;

  void Start() override;

  // Loads "Shop".
  void StartButton();
  // Shows the settings panel unless it is already shown.
  void OpenSettingsPanel();
  // Hides the settings panel if it is shown.
  void ClosePrivacyPolicy();
  // Opens the more-games page.
  void MoreGames();
};

}  // namespace squall
