/*
 * Moves the bar toward the player's progress a share of the gap each frame, and rewrites the level
 * label only when the level changes. Nothing is drawn anew while there is no match or player.
 */
#include "match_ui/score_bar.h"

#include <algorithm>
#include <string>

#include "core/game_manager.h"
#include "core/stats.h"
#include "match_ui/hud_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace squall {

void ScoreBar::DeclareFields(Fields<ScoreBar>& f) {
  f.Setting("fill", &ScoreBar::fill)
      .Setting("levelText", &ScoreBar::levelText)
      .Setting("fillRate", &ScoreBar::fillRate);
}

float ScoreBar::Progress(float score, float needScore, int lvl, int maxLvl) {
  // The cap is tested first, so a capped player has a full bar whatever needScore holds.
  if (lvl >= maxLvl) return 1.0f;
  if (needScore <= 0.0f) return 0.0f;
  return std::clamp(score / needScore, 0.0f, 1.0f);
}

void ScoreBar::Start() {
  match_ = FindObjectOfType<GameManager>();
}

void ScoreBar::Update() {
  GameManager* gm = match_.get();
  const Stats* player = gm != nullptr ? gm->playerController.get() : nullptr;
  if (player == nullptr) return;
  const float want = Progress(player->Score(), player->getNeedScore(), player->lvl, gm->maxLvl);
  if (player->lvl != shownLvl_) {
    // A new level starts an empty bar rather than draining the full one.
    if (shownLvl_ != 0) shown_ = 0.0f;
    shownLvl_ = player->lvl;
    if (Text* text = levelText.get())
      text->text = HudText("Lvl", "LV ") + std::to_string(player->lvl);
  }
  // At 60 frames a second and a rate of 6, each frame closes a tenth of the gap. The clamp keeps a
  // long frame from overshooting.
  shown_ += (want - shown_) * std::clamp(Time::deltaTime() * fillRate, 0.0f, 1.0f);
  if (Image* bar = fill.get()) bar->SetFillAmount(shown_);
}

}  // namespace squall
