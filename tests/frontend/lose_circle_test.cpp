// The death panel's countdown circle in the match scene, with the ad kit behind its video.
#include <gtest/gtest.h>

#include "actors/player_controller.h"
#include "ads/ad_network_controller.h"
#include "game_scenes.h"
#include "match_ui/lose_circle.h"
#include "match_ui/ui_manager.h"
#include "platform/adkit/ad_kit.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text_mesh.h"

namespace squall {
namespace {

constexpr const char* kPanel = "Canvas/DeathPanel";
constexpr const char* kCircle = "Canvas/DeathPanel/LoseCircle";

struct DeathScene : GameScenes {
  DeathScene() : GameScenes("Arena") { Frames(2); }
  LoseCircle& circle() const { return *Object(kCircle)->GetComponent<LoseCircle>(); }
  float Fill() const {
    return Object("Canvas/DeathPanel/LoseCircle/Ring/Fill")->GetComponent<Image>()->fillAmount();
  }
  ParticleSystem& Effect() const { return *Object("Player")->GetComponent<ParticleSystem>(); }
  // The player is swallowed, as a bot's scan does it.
  void Die() {
    UIManager::Instance()->ShowPanelDeath();
    player().TimerDeath();
  }
  // Back exactly as at the end of the own countdown: nothing of the death is left.
  void ExpectBack() const {
    const PlayerController& p = player();
    EXPECT_FALSE(p.isDead);
    EXPECT_FALSE(p.timerStart) << "the own countdown would fire a second time";
    EXPECT_FALSE(p.dieTextTimer->gameObject()->activeSelf());
    EXPECT_TRUE(p.playerNameText->gameObject()->activeSelf());
    EXPECT_TRUE(Effect().isPlaying());
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_FALSE(Object(kCircle)->activeSelf());
  }
};

TEST(LoseCircleTest, AppearsWithTheDeathPanelAndDrainsOverTheCountdown) {
  DeathScene s;
  EXPECT_FALSE(s.Shown(kCircle));
  s.Die();
  EXPECT_TRUE(s.Shown(kCircle));
  EXPECT_TRUE(s.circle().isTimer());
  float previous = 1.0f;
  int frames = 0;
  while (s.player().isDead && frames < 600) {
    s.Frames(1);
    ++frames;
    if (!s.circle().isTimer()) break;
    EXPECT_LT(s.Fill(), previous);
    previous = s.Fill();
  }
  // 5 s at 60 frames a second, whichever of the two counts gets there first.
  EXPECT_NEAR(frames, 300, 2);
  s.Frames(1);
  s.ExpectBack();
  // A second death starts the circle full again.
  s.Die();
  s.Frames(1);
  EXPECT_TRUE(s.Shown(kCircle));
  EXPECT_GT(s.Fill(), 0.99f);
}

TEST(LoseCircleTest, WatchedVideoBringsThePlayerBackAtOnce) {
  DeathScene s;
  s.Die();
  s.Frames(60);
  ASSERT_TRUE(s.player().isDead);
  ASSERT_EQ(s.Press("Canvas/DeathPanel/LoseCircle/AdsButton"), "");
  s.WatchVideo();
  s.ExpectBack();
  // Nothing fires later: the tornado stays as it is.
  s.Frames(6 * 60);
  EXPECT_FALSE(s.player().isDead);
  EXPECT_TRUE(s.player().playerNameText->gameObject()->activeSelf());
}

TEST(LoseCircleTest, UnfinishedVideoLeavesTheCountdownRunning) {
  DeathScene s;
  s.Die();
  s.Frames(60);
  ASSERT_EQ(s.Press("Canvas/DeathPanel/LoseCircle/AdsButton"), "");
  s.WatchVideo(false);
  EXPECT_TRUE(s.player().isDead);
  EXPECT_TRUE(s.circle().isTimer());
  s.Frames(5 * 60);
  s.ExpectBack();
}

// The outcome of a video can come after the countdown has already brought the player back; it
// finds nothing left to do and does not restart anything.
TEST(LoseCircleTest, VideoCompletedAfterTheCountdownEndedChangesNothing) {
  DeathScene s;
  s.Die();
  s.Frames(1);
  ASSERT_EQ(s.Press("Canvas/DeathPanel/LoseCircle/AdsButton"), "");
  s.WatchVideo(false);
  s.Frames(6 * 60);
  s.ExpectBack();
  const float effectTime = s.Effect().time();
  AdNetworkController::singleton->rewardedVideoComplete.Invoke();
  s.Frames(1);
  s.ExpectBack();
  EXPECT_GT(s.Effect().time(), effectTime) << "the effects were not restarted";
}

}  // namespace
}  // namespace squall
