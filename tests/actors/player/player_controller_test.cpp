/*
 * Drives a player through death and level-up inside a Match and checks the state left after a
 * known number of frames. Each test adds the player, then the game manager, and runs one frame
 * before it calls TimerDeath or UpdateSize. From then on time passes only through Frames, so a
 * duration is read as a frame count times kDt.
 */
#include "actors/player_controller.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actors/camera_controller.h"
#include "platform/scene/camera.h"
#include "tests/core/match_fixture.h"

namespace squall {
namespace {

using match::kDt;
using match::Match;

GameObject* AddHudDeathPanel() {
  GameObject* o = GameObject::Create("HUD");
  // The object stays inactive until deathPanel is assigned, so the manager is first activated with
  // its panel in place.
  o->SetActive(false);
  UIManager* hud = o->AddComponent<UIManager>();
  GameObject* panel = Match::Child(o, "DeathPanel");
  hud->deathPanel = panel;
  o->SetActive(true);
  return panel;
}

TEST(PlayerDeath, CountsDownWholeSecondsAndReturnsWhereItDied) {
  Match m;
  PlayerController* player = m.AddPlayer();
  m.AddGameManager(player, {3, 0, 4});
  GameObject* deathPanel = AddHudDeathPanel();
  m.Frames(1);
  player->SetScore(12.0f);
  player->lvl = 2;
  UIManager::Instance()->ShowPanelDeath();
  player->TimerDeath();

  GameObject* countdown = player->dieTextTimer->gameObject();
  GameObject* label = player->playerNameText->gameObject();
  EXPECT_TRUE(countdown->activeSelf());
  EXPECT_FALSE(label->activeSelf());
  EXPECT_FALSE(player->GetComponent<ParticleSystem>()->isPlaying());
  std::vector<std::string> shown{player->dieTextTimer->text};
  int frames = 0;
  while (player->isDead && frames < 1000) {
    m.Frames(1);
    ++frames;
    // The return frame clears isDead, so its text is left out of the list; comparing with the last
    // entry records a text once however many frames show it.
    if (player->isDead && player->dieTextTimer->text != shown.back()) {
      shown.push_back(player->dieTextTimer->text);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_GT(frames * kDt, player->deathTimer);
  EXPECT_LT(frames * kDt, player->deathTimer + 3 * kDt);
  EXPECT_FALSE(countdown->activeSelf());
  EXPECT_TRUE(label->activeSelf());
  EXPECT_FALSE(deathPanel->activeSelf());
  EXPECT_TRUE(player->GetComponent<ParticleSystem>()->isPlaying());
  EXPECT_EQ(player->transform()->position(), glm::vec3(3, 0, 4));
  EXPECT_EQ(player->lvl, 2);
  EXPECT_FLOAT_EQ(player->Score(), 12.0f);
}

TEST(PlayerDeath, ReturnFrameFollowsDeathTimer) {
  struct Case {
    float deathTimer;
    int returnFrame;  // frames after the death
  };
  const Case cases[] = {{0.0f, 1}, {0.01f, 2}, {1.0f, 61}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deathTimer);
    Match m;
    PlayerController* player = m.AddPlayer();
    m.AddGameManager(player);
    player->deathTimer = c.deathTimer;
    m.Frames(1);
    player->TimerDeath();
    int frames = 0;
    while (player->isDead && frames < 200) {
      m.Frames(1);
      ++frames;
    }
    // One frame of slack either way: the 1.0 row accepts 60, 61 or 62, and a player who never
    // returns stops at 200 and fails.
    EXPECT_NEAR(frames, c.returnFrame, 1);
  }
}

// isDead gates the countdown: with it cleared by hand, 400 frames leave deathTempTimer exactly as
// it was, and timerStart and the countdown text stay on, because the clean-up belongs to the
// return and not to the flag.
TEST(PlayerDeath, ClearedDeadFlagStopsTheCountdownWithoutReturn) {
  Match m;
  PlayerController* player = m.AddPlayer();
  m.AddGameManager(player);
  m.Frames(1);
  player->TimerDeath();
  m.Frames(10);
  player->isDead = false;
  const float left = player->deathTempTimer;
  m.Frames(400);
  EXPECT_EQ(player->deathTempTimer, left);
  EXPECT_TRUE(player->timerStart);
  EXPECT_TRUE(player->dieTextTimer->gameObject()->activeSelf());
}

TEST(PlayerLevelUp, CameraHeightAndDistanceGrowWithEachLevel) {
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead" : "alive");
    Match m;
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    CameraController* follow = camera->AddComponent<CameraController>();
    follow->offset = {1.0f, 2.0f, -5.0f};
    PlayerController* player = m.AddPlayer();
    m.AddGameManager(player);
    m.Frames(1);
    ASSERT_EQ(player->camController.get(), follow);
    if (dead) player->TimerDeath();
    player->UpdateSize();
    player->UpdateSize();
    // Two calls multiply the offset by both growth factors, but only in y and z, so the camera
    // rises and backs off without shifting sideways. A dead player grows the same way.
    const float grown = match::kGrowth[0] * match::kGrowth[1];
    EXPECT_FLOAT_EQ(follow->offset.x, 1.0f);
    EXPECT_FLOAT_EQ(follow->offset.y, 2.0f * grown);
    EXPECT_FLOAT_EQ(follow->offset.z, -5.0f * grown);
    EXPECT_FLOAT_EQ(player->transform()->localScale().x, grown);
    EXPECT_EQ(player->lvl, 3);
  }
}

}  // namespace
}  // namespace squall
