#pragma once

#include "core/singleton.h"
#include "platform/data/fields.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class GameObject;
class Text;

// The match HUD: clock, score toward the next level, swallowed tornadoes, stored level boosts
// and their button, and the switching between the in-match view, the death panel, the
// match-complete panel and the global leader table. It holds no game state: it listens to the
// match's events (MatchEvents) for the moments that change what it shows.
class UIManager : public Singleton<UIManager> {
 public:
  static void DeclareFields(Fields<UIManager>& f);

  Ref<GameObject> complitePanel;
  Ref<Button> menuButton;
  Ref<Text> dieCountText;
  Ref<Text> timerText;
  Ref<Text> lvlAddCountText;
  Ref<Button> LvlPlusButton;
  Ref<GameObject> globbalLeaderBoard;
  Ref<Button> glLeaderBoardButton;
  Ref<Button> glLeaderBoardButtonClose;
  Ref<Text> scoreText;
  Ref<GameObject> deathPanel;

  void Awake() override;
  void Start() override;

  void UpdateScore();
  void UpdateTimerText();
  void UpdateDieCountText();
  void ShowPanelDeath();
  void HidePanelDeath();
  void ComplitePanelShow();

 private:
  void LvlPlus();
  void GlobalLeaderBoardOpen();
  void GlobalLeaderBoardClose();
  void UpdateLvlPlusButton();

  Ref<GameObject> timerPanelText;
  Ref<GameObject> dieCountPanelText;
};

}  // namespace squall
