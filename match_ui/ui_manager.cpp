/*
 * Keeps the match HUD in step with the game by reacting to events and button clicks, with no
 * per-frame polling. Awake subscribes to the match events, Start wires the buttons and fills the
 * first values, and each handler reads the current figures from GameManager afresh. Panels are
 * switched by activating and deactivating their objects. Labels, buttons and panels that are not
 * set are skipped.
 */
#include "match_ui/ui_manager.h"

#include <string>

#include "core/game_manager.h"
#include "core/match_events.h"
#include "core/stats.h"
#include "frontend/localization_base.h"
#include "match_ui/number_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline
#include "platform/ui/text.h"

namespace squall {

namespace {

// The object of `text`'s parent: the panel that hides with its label at the match end.
GameObject* ParentObject(const Ref<Text>& text) {
  if (!text) return nullptr;
  Transform* parent = text->transform()->parent();
  return parent != nullptr ? parent->gameObject() : nullptr;
}

void SetActive(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

}  // namespace

void UIManager::DeclareFields(Fields<UIManager>& f) {
  f.Setting("complitePanel", &UIManager::complitePanel)
      .Setting("menuButton", &UIManager::menuButton)
      .Setting("dieCountText", &UIManager::dieCountText)
      .Setting("timerText", &UIManager::timerText)
      .Setting("lvlAddCountText", &UIManager::lvlAddCountText)
      .Setting("LvlPlusButton", &UIManager::LvlPlusButton)
      .Setting("globbalLeaderBoard", &UIManager::globbalLeaderBoard)
      .Setting("glLeaderBoardButton", &UIManager::glLeaderBoardButton)
      .Setting("glLeaderBoardButtonClose", &UIManager::glLeaderBoardButtonClose)
      .Setting("scoreText", &UIManager::scoreText)
      .Setting("deathPanel", &UIManager::deathPanel)
      .State("timerPanelText", &UIManager::timerPanelText)
      .State("dieCountPanelText", &UIManager::dieCountPanelText);
}

void UIManager::Awake() {
  Listen(MatchEvents::clockTicked, [this] { UpdateTimerText(); });
  Listen(MatchEvents::scoreChanged, [this](Stats& tornado) {
    // scoreChanged reports other tornadoes too, while the label shows only the player's score.
    if (tornado.gameObject()->CompareTag("Player")) UpdateScore();
  });
  // No filter is needed: UpdateScore reads the player whoever levelled up, and this also catches
  // the switch to the text shown at the cap.
  Listen(MatchEvents::levelUp, [this](Stats&, float) { UpdateScore(); });
  Listen(MatchEvents::playerSwallowed, [this](Stats&, Stats&) { ShowPanelDeath(); });
  Listen(MatchEvents::botSwallowed, [this](Stats&, Stats&) { UpdateDieCountText(); });
  Listen(MatchEvents::tornadoReturned, [this](Stats& tornado) {
    if (tornado.Kind() == TornadoKind::Player) HidePanelDeath();
  });
  Listen(MatchEvents::matchEnded, [this] { ComplitePanelShow(); });
}

// Needs the GameManager instance in place, since the first values are read from it here.
void UIManager::Start() {
  UpdateDieCountText();
  if (menuButton) Listen(menuButton->onClick, [] { SceneManager::LoadScene("Menu"); });
  if (LvlPlusButton) Listen(LvlPlusButton->onClick, [this] { LvlPlus(); });
  if (glLeaderBoardButton) {
    Listen(glLeaderBoardButton->onClick, [this] { GlobalLeaderBoardOpen(); });
  }
  if (glLeaderBoardButtonClose) {
    Listen(glLeaderBoardButtonClose->onClick, [this] { GlobalLeaderBoardClose(); });
  }
  // Looked up once here for ComplitePanelShow, which hides these parents together with their
  // labels.
  timerPanelText = ParentObject(timerText);
  dieCountPanelText = ParentObject(dieCountText);
  UpdateScore();
  UpdateLvlPlusButton();
}

void UIManager::UpdateScore() {
  GameManager* gm = GameManager::Instance();
  const Stats* player = gm->playerController.get();
  if (!scoreText || player == nullptr) return;
  // Below the cap the label reads score/needed; at the cap there is no next level to count toward,
  // so a translated word takes its place.
  if (player->lvl < gm->maxLvl) {
    scoreText->text =
        GeneralNumberText(player->Score()) + "/" + GeneralNumberText(player->getNeedScore());
  } else {
    scoreText->text = LocalizationBase::GetTranslate("max").value_or("");
  }
}

void UIManager::UpdateTimerText() {
  if (!timerText) return;
  const GameManager* gm = GameManager::Instance();
  // The casts drop any fraction, so 9.8 seconds reads as 9.
  const int m = static_cast<int>(gm->timerMinuts);
  const int s = static_cast<int>(gm->timerSeconds);
  timerText->text = ClockPartText(m) + ":" + ClockPartText(s);
}

void UIManager::UpdateDieCountText() {
  const Stats* player = GameManager::Instance()->playerController.get();
  if (!dieCountText || player == nullptr) return;
  dieCountText->text = LocalizationBase::GetTranslate("DieCount").value_or("") +
                       std::to_string(player->GetDieCount());
}

void UIManager::ShowPanelDeath() {
  SetActive(deathPanel.get(), true);
}

void UIManager::HidePanelDeath() {
  SetActive(deathPanel.get(), false);
}

// Hides the clock, the count and the score with their parent panels before the result panel comes
// up. Hiding a label alone would leave its panel behind.
void UIManager::ComplitePanelShow() {
  SetActive(timerPanelText.get(), false);
  SetActive(dieCountPanelText.get(), false);
  SetActive(ParentObject(scoreText), false);
  SetActive(complitePanel.get(), true);
}

// Spends one stored boost on a level. Every condition is checked before the count goes down, so a
// press with no boost, no player or a player at the cap costs nothing.
void UIManager::LvlPlus() {
  GameManager* gm = GameManager::Instance();
  if (gm->AddLvlBoost() < 1) return;
  Stats* player = gm->player ? gm->player->GetComponent<Stats>() : nullptr;
  if (player == nullptr || player->lvl >= gm->maxLvl) return;
  gm->SetAddLvlBoost(gm->AddLvlBoost() - 1);
  player->UpdateSize();
  // The last boost spent has to disable the button, so 1 going to 0 shows "0" and no longer takes
  // presses.
  UpdateLvlPlusButton();
}

// The table takes the place of the result panel and the menu button. The check for an already open
// table makes a repeated press do nothing.
void UIManager::GlobalLeaderBoardOpen() {
  if (!globbalLeaderBoard || globbalLeaderBoard->activeInHierarchy()) return;
  SetActive(complitePanel.get(), false);
  globbalLeaderBoard->SetActive(true);
  if (menuButton) menuButton->gameObject()->SetActive(false);
}

// Mirrors GlobalLeaderBoardOpen. It acts only while the table is visible, as it would otherwise
// bring up the result panel in the middle of a match.
void UIManager::GlobalLeaderBoardClose() {
  if (!globbalLeaderBoard || !globbalLeaderBoard->activeInHierarchy()) return;
  SetActive(complitePanel.get(), true);
  globbalLeaderBoard->SetActive(false);
  if (menuButton) menuButton->gameObject()->SetActive(true);
}

// Called at the start and after each boost spent here; a count changed elsewhere shows only after
// the next call.
void UIManager::UpdateLvlPlusButton() {
  const int boosts = GameManager::Instance()->AddLvlBoost();
  if (LvlPlusButton) LvlPlusButton->interactable = boosts > 0;
  if (lvlAddCountText) lvlAddCountText->text = std::to_string(boosts);
}

}  // namespace squall
