/*
 * Turns match events into popups, flashes, floating numbers, a ring burst and camera shakes for
 * the player's own tornado. Start subscribes to the events, and IsPlayer filters out those of
 * other tornadoes. Level-ups, kills and deaths go straight to their effects, while a score change
 * goes through Paid, which works out the gain by comparing the tornado with the snapshot in mine_.
 * Update and Paid both renew that snapshot through Remember. Each effect piece is optional and
 * skipped when not set.
 */
#include "match_ui/match_feedback.h"

#include <cmath>
#include <string>

#include "actors/camera_controller.h"
#include "core/game_manager.h"
#include "core/match_events.h"
#include "core/stats.h"
#include "match_ui/floating_score.h"
#include "match_ui/hud_text.h"
#include "match_ui/popup_text.h"
#include "match_ui/ring_burst.h"
#include "match_ui/screen_flash.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

// How each moment is felt: flash peak and length, camera shake and popup length.
struct Beat {
  // Replaces the alpha of the moment's colour; the colour fields supply just red, green and blue
  // to the flash.
  float flashAlpha;
  float flashSeconds;
  float shake;
  float shakeSeconds;
  float popupSeconds;
};
constexpr Beat kLevelBeat{0.18f, 0.35f, 0.0f, 0.0f, 1.4f};
constexpr Beat kKillBeat{0.22f, 0.3f, 0.6f, 0.35f, 1.6f};
// Death shows no popup, its line goes to killerText instead, so its popup length stays 0; likewise
// the level beat has no shake.
constexpr Beat kDeathBeat{0.45f, 0.6f, 1.4f, 0.5f, 0.0f};

// Where over the tornado's foot the "+N" and the burst start, in units of its scale.
constexpr float kMiddleOfFunnel = 2.0f;

glm::vec3 Above(const Stats& tornado, float height) {
  const float scale = tornado.transform()->localScale().y;
  // The height grows with the tornado: at scale 1.5 a height of 2 lies 3 units above its position.
  return tornado.transform()->position() + glm::vec3(0.0f, height * scale, 0.0f);
}

}  // namespace

void MatchFeedback::DeclareFields(Fields<MatchFeedback>& f) {
  f.Setting("levelPopup", &MatchFeedback::levelPopup)
      .Setting("killPopup", &MatchFeedback::killPopup)
      .Setting("flash", &MatchFeedback::flash)
      .Setting("floaters", &MatchFeedback::floaters)
      .Setting("burst", &MatchFeedback::burst)
      .Setting("killerText", &MatchFeedback::killerText)
      .Setting("levelColor", &MatchFeedback::levelColor)
      .Setting("killColor", &MatchFeedback::killColor)
      .Setting("deathColor", &MatchFeedback::deathColor);
}

void MatchFeedback::Start() {
  // Names and numbers are appended directly, so each caption must carry its own trailing space:
  // "LEVEL " and 7 give "LEVEL 7".
  levelCaption_ = HudText("LevelUp", "LEVEL ");
  killCaption_ = HudText("YouSwallowed", "YOU SWALLOWED ");
  deathCaption_ = HudText("SwallowedBy", "Swallowed by ");
  // Capacity is set aside here so that later assign and append calls reuse the buffer for lines of
  // up to 128 characters.
  line_.reserve(128);
  if (Text* text = killerText.get()) text->text.reserve(128);
  match_ = FindObjectOfType<GameManager>();
  camera_ = FindObjectOfType<CameraController>();
  Listen(MatchEvents::levelUp, [this](Stats& tornado, float) {
    if (IsPlayer(tornado)) LevelUp(tornado);
  });
  Listen(MatchEvents::scoreChanged, [this](Stats& tornado) {
    if (IsPlayer(tornado)) Paid(tornado);
  });
  // A bot's end matters when the player is the killer, whereas the next event matters when the
  // player is the victim, so the two filters test different arguments.
  Listen(MatchEvents::botSwallowed, [this](Stats& victim, Stats& killer) {
    if (IsPlayer(killer)) Kill(victim);
  });
  Listen(MatchEvents::playerSwallowed, [this](Stats& victim, Stats& killer) {
    if (IsPlayer(victim)) Death(killer);
  });
}

bool MatchFeedback::IsPlayer(const Stats& tornado) const {
  const GameManager* gm = match_.get();
  // Compares addresses, so just the very object the manager holds counts; without a manager every
  // event is ignored.
  return gm != nullptr && gm->playerController.get() == &tornado;
}

// Taken every frame, so that a kill bonus between payouts is not shown as part of the next one.
void MatchFeedback::Update() {
  GameManager* gm = match_.get();
  if (const Stats* player = gm != nullptr ? gm->playerController.get() : nullptr) Remember(*player);
}

void MatchFeedback::Remember(const Stats& player) {
  mine_ = {player.lvl, player.Score(), player.getNeedScore()};
}

// A payout that made a level loses what went past the need score: the level starts from 0.
void MatchFeedback::Paid(const Stats& player) {
  // With a need of 100 and a score of 90 before, a new level starting at 0 gives 10 + 0 = 10;
  // within a level, going from 40 to 55 gives 15.
  const float gained = player.lvl > mine_.lvl ? (mine_.need - mine_.score) + player.Score()
                                              : player.Score() - mine_.score;
  // Must follow the subtraction, which needs the old snapshot. It runs even when the gain is too
  // small to show, so that gain is not carried into the next one.
  Remember(player);
  if (gained >= 1.0f) Payout(player, gained);
}

void MatchFeedback::LevelUp(const Stats& player) {
  if (PopupText* popup = levelPopup.get()) {
    line_.assign(levelCaption_).append(std::to_string(player.lvl));
    popup->Show(line_, levelColor, kLevelBeat.popupSeconds);
  }
  if (RingBurst* ring = burst.get()) ring->Play(Above(player, kMiddleOfFunnel), levelColor);
  if (ScreenFlash* f = flash.get()) {
    f->Flash({levelColor.r, levelColor.g, levelColor.b, kLevelBeat.flashAlpha},
             kLevelBeat.flashSeconds);
  }
}

void MatchFeedback::Payout(const Stats& player, float gained) {
  if (FloatingScore* f = floaters.get()) {
    // Rounds to the nearest whole number, 2.6 showing as "+3"; Paid lets through gains of at least
    // 1, so "+0" cannot appear.
    f->Spawn(static_cast<int>(std::lround(gained)), Above(player, kMiddleOfFunnel), levelColor);
  }
}

void MatchFeedback::Kill(const Stats& victim) {
  const std::string& name = victim.playerName;
  if (PopupText* popup = killPopup.get()) {
    line_.assign(killCaption_).append(name).append("!");
    popup->Show(line_, killColor, kKillBeat.popupSeconds);
  }
  if (ScreenFlash* f = flash.get()) {
    f->Flash({killColor.r, killColor.g, killColor.b, kKillBeat.flashAlpha}, kKillBeat.flashSeconds);
  }
  if (CameraController* cam = camera_.get()) cam->Shake(kKillBeat.shake, kKillBeat.shakeSeconds);
}

void MatchFeedback::Death(const Stats& killer) {
  if (Text* text = killerText.get()) text->text.assign(deathCaption_).append(killer.playerName);
  if (ScreenFlash* f = flash.get()) {
    f->Flash({deathColor.r, deathColor.g, deathColor.b, kDeathBeat.flashAlpha},
             kDeathBeat.flashSeconds);
  }
  if (CameraController* cam = camera_.get()) cam->Shake(kDeathBeat.shake, kDeathBeat.shakeSeconds);
}

}  // namespace squall
