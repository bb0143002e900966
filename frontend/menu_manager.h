#pragma once

#include <string>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class Image;
class InputField;
class StartMenu;
class Text;

// The main menu's view of saved progress: the player's name in the name field (saved as it is
// edited), the player level, and the games-played bar against a target that moves up by 100 each
// time a visit finds it reached.
class MenuManager : public Component {
 public:
  static void DeclareFields(Fields<MenuManager>& f);

  Ref<StartMenu> startMenu;
  Ref<Button> testB;
  Ref<Image> bar;
  Ref<Text> barText;
  Ref<Text> playerLvlText;

  // Persisted properties: each setter stores the field and writes the store at once.
  int MaxGameCount() const { return maxGameCount; }
  void SetMaxGameCount(int value);
  const std::string& PlayerName() const { return playerName; }
  void SetPlayerName(const std::string& value);
  int GameCount() const { return gameCount; }
  void SetGameCount(int value);
  int PlayerLvl() const { return playerLvl; }
  void SetPlayerLvl(int value);

  void Start() override;

  // Saves the field's current text as the player's name, exactly as typed.
  void ChangeName(const InputField& inputField);
  // Redraws the bar, its "count/target" text and the level text from the fields.
  void BarUpdate();

 private:
  std::string playerName;
  int maxGameCount = 0;
  int gameCount = 0;
  int playerLvl = 0;
};

}  // namespace squall
