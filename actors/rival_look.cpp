/*
 * Each frame this compares the level of the other players in the match with the player's and
 * restyles their name labels and off-screen indicators to suit. Update finds the player and walks
 * the list, and StyleRival does the work for one rival. A Seen entry per rival remembers the texts
 * last built, so strings are rebuilt on a change while colours are set again on each pass.
 */
#include "actors/rival_look.h"

#include "actors/indicator.h"
#include "core/game_manager.h"
#include "core/stats.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"

namespace squall {

void RivalLook::DeclareFields(Fields<RivalLook>& f) {
  f.Setting("weakerColor", &RivalLook::weakerColor)
      .Setting("equalColor", &RivalLook::equalColor)
      .Setting("strongerColor", &RivalLook::strongerColor)
      .Setting("playerColor", &RivalLook::playerColor)
      .Setting("playerOutline", &RivalLook::playerOutline);
}

void RivalLook::Start() {
  match_ = FindObjectOfType<GameManager>();
}

glm::vec4 RivalLook::ColorFor(int rival, int player) const {
  // For a player of level 5, a rival of level 4 is weaker, 5 is equal and 6 is stronger.
  if (rival < player) return weakerColor;
  return rival == player ? equalColor : strongerColor;
}

RivalLook::Seen& RivalLook::SeenFor(const Stats& stats) {
  for (Seen& s : seen_) {
    if (s.stats == &stats) return s;
  }
  // The returned reference points into the vector, so it holds only until the next entry is added.
  seen_.push_back({&stats, 0, {}, {}});
  return seen_.back();
}

void RivalLook::Update() {
  GameManager* gm = match_.get();
  const Stats* player = gm != nullptr ? gm->playerController.get() : nullptr;
  // Without a player there is no level to compare with, so the labels keep their last look.
  if (player == nullptr) return;
  if (TextMesh* own = player->playerNameText.get()) {
    own->color = playerColor;
    own->outlineColor = playerOutline;
    own->onTop = true;
  }
  for (const Ref<Stats>& ref : gm->playersOnScene) {
    Stats* rival = ref.get();
    if (rival != nullptr && rival != player) StyleRival(*rival, player->lvl);
  }
}

void RivalLook::StyleRival(Stats& rival, int playerLvl) {
  const glm::vec4 color = ColorFor(rival.lvl, playerLvl);
  Seen& seen = SeenFor(rival);
  // Texts are rebuilt only when the level changes or someone else rewrote the label (the
  // names are handed out over the first frames).
  TextMesh* label = rival.playerNameText.get();
  const bool rewritten = label != nullptr && label->text != seen.label;
  if (seen.lvl != rival.lvl || rewritten) {
    seen.lvl = rival.lvl;
    // A rival named Ann who reaches level 4 gets the label "Ann · 4" and the arrow text "4";
    // without a name both are "4".
    seen.level = std::to_string(rival.lvl);
    seen.label = rival.playerName.empty() ? seen.level : rival.playerName + " · " + seen.level;
    if (label != nullptr) label->text = seen.label;
  }
  if (label != nullptr) {
    label->color = color;
    label->onTop = true;
  }
  Indicator* indicator = rival.GetComponent<Indicator>();
  if (indicator == nullptr) return;
  if (Image* arrow = indicator->OffScreenSprite.get()) {
    arrow->color = {color.r, color.g, color.b, 0.95f};
    // The arrow is only ever switched off here, never back on.
    if (rival.isDead) arrow->SetEnabled(false);
  }
  if (Text* level = indicator->OffScreenLevel.get()) {
    if (level->text != seen.level) level->text = seen.level;
    level->color = color;
  }
}

}  // namespace squall
