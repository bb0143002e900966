/*
 * Pins down how a tornado scans its surroundings: which props it captures, which tornadoes it
 * swallows, and how score turns into levels. Most tests run one frame to start the match, place
 * props or rivals around the player, then run another so that the scan meets them. The order
 * matters, because the match start moves the player to the spawn point and would undo an earlier
 * placement. Tables of cases build a new match per row, so no row inherits score, captures or
 * deaths from the one before.
 */
#include "core/stats.h"

#include <gtest/gtest.h>

#include "actors/enemy_tornado_controller.h"
#include "tests/core/match_fixture.h"

namespace squall {
namespace {

using match::Match;

// --- the scan sphere
// ------------------------------------------------------------------------------

struct SphereCase {
  int level;
  // The radius does not simply grow with this scale: it is 14 at level 4 with scale 2.0, but 7 at
  // level 8 with scale 3.5.
  float scaleY;
  // Height of the spawn point, and so of the tornado once the match has started.
  float height;
  float radius;
  float centreY;
};

// A probe prop just inside the sphere along X is captured, one just outside is not.
TEST(ScanSphere, RadiusAndCentreFollowTheLevelTable) {
  const SphereCase cases[] = {
      {1, 1.0f, 0.5f, 7.0f, 4.0f},  {4, 2.0f, 1.0f, 14.0f, 8.0f}, {5, 1.3f, 1.0f, 7.0f, 8.6f},
      {6, 3.4f, 0.5f, 14.0f, 6.2f}, {7, 2.4f, 1.0f, 7.0f, 16.8f}, {8, 3.5f, 0.5f, 7.0f, 16.0f},
  };
  for (const SphereCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Match m;
    PlayerController* player = m.AddPlayer({}, c.level);
    m.AddGameManager(player, {0, c.height, 0});
    m.Frames(1);
    player->transform()->SetLocalScale({1.0f, c.scaleY, 1.0f});
    // The probes stand 0.3 to either side of the surface and their boxes reach 0.1 from the
    // middle, so none touches it. With radius 7 they stand at 6.7 and -7.3. Level 0.5 is below
    // every tornado level here, so only distance can decide.
    EnemyDestroyer* inside = m.AddProp({c.radius - 0.3f, c.centreY, 0}, 0.5f);
    EnemyDestroyer* outside = m.AddProp({-(c.radius + 0.3f), c.centreY, 0}, 0.5f);
    EnemyDestroyer* above = m.AddProp({0, c.centreY + c.radius + 0.3f, 0}, 0.5f);
    m.Frames(1);
    EXPECT_TRUE(inside->isAround);
    EXPECT_FALSE(outside->isAround);
    EXPECT_FALSE(above->isAround);
  }
}

TEST(ScanSphere, LevelsAboveEightScanNothingAroundTheTornado) {
  Match m;
  PlayerController* player = m.AddPlayer({}, 9, 3.5f);
  // The cap is 10, so level 9 is a level the match allows and not one beyond its limit.
  m.AddGameManager(player, {50, 0.5f, 50}, /*maxLvl=*/10);
  m.Frames(1);
  EnemyDestroyer* beside = m.AddProp({50.5f, 0.5f, 50}, 0.5f);
  m.Frames(2);
  EXPECT_FALSE(beside->isAround);
}

// --- captures
// -------------------------------------------------------------------------------------

struct CaptureCase {
  const char* name;
  int tornadoLevel;
  // A fraction counts: a prop of 1.5 is too high for a level 1 tornado, so the comparison must not
  // cut it down to 1.
  float propLevel;
  bool capturedBefore;
  bool dead;
  bool captured;
};

TEST(ScanCapture, TakesFreePropsNotAboveItsLevelWhileAlive) {
  const CaptureCase cases[] = {
      {"equal level", 3, 3.0f, false, false, true},
      {"one level above", 3, 4.0f, false, false, false},
      {"fraction above", 1, 1.5f, false, false, false},
      {"below", 3, 1.0f, false, false, true},
      {"already captured", 3, 1.0f, true, false, false},
      {"dead tornado", 3, 1.0f, false, true, false},
  };
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    PlayerController* player = m.AddPlayer({}, c.tornadoLevel);
    m.AddGameManager(player);
    m.Frames(1);
    // Stands 100 away, so that it owns the prop in the "already captured" row without taking part
    // in the scan around the player.
    Stats* rival = m.AddTornado<Stats>("rival", "Enemy", {100, 0, 0}, 1);
    m.Frames(1);
    EnemyDestroyer* prop = m.AddProp({2, 0, 0}, c.propLevel);
    if (c.capturedBefore) {
      // Sets by hand the flag, owner and parent that a capture leaves behind. The collider stays
      // enabled here, whereas a capture by the scan switches it off.
      prop->isAround = true;
      prop->destroyer = rival;
      prop->transform()->SetParent(rival->GetChildPropsTransform(), true);
    }
    player->isDead = c.dead;
    m.Frames(1);
    EXPECT_EQ(prop->destroyer.get() == player, c.captured);
    // The checks below describe the player's own capture; a prop held by the rival has isAround
    // set too, so they cannot simply be reversed for the other rows.
    if (!c.captured) continue;
    EXPECT_TRUE(prop->isAround);
    EXPECT_EQ(prop->transform()->parent(), player->GetChildPropsTransform());
    EXPECT_FALSE(prop->GetComponent<BoxCollider>()->enabled());
  }
}

// --- kills
// ----------------------------------------------------------------------------------------

struct SeparationCase {
  const char* name;
  glm::vec3 offset;  // of the weaker tornado from the stronger
  bool destroyed;
};

// Only the distance along X counts, and it must be strictly less than 5 in either direction. The
// first row is about 30.4 away in space and still dies, because its X distance is 4.9.
const SeparationCase kSeparationCases[] = {
    {"close along X, far along Z", {4.9f, 0, 30}, true},
    {"exactly 5 along X", {5.0f, 0, 0}, false},
    {"close behind along X", {-4.9f, 0, 0}, true},
    {"beyond 5 along X, level Z", {6.0f, 0, 0}, false},
};

TEST(ScanKills, PlayerSwallowsAWeakerBotWithinFiveAlongX) {
  for (const SeparationCase& c : kSeparationCases) {
    SCOPED_TRACE(c.name);
    Match m;
    PlayerController* player = m.AddPlayer({}, 2, 5.0f);
    m.AddGameManager(player);
    m.Frames(1);
    EnemyTornadoController* bot = m.AddTornado<EnemyTornadoController>("bot", "Enemy", c.offset, 1);
    m.Frames(1);
    EXPECT_EQ(bot->isDead, c.destroyed);
    EXPECT_EQ(player->GetDieCount(), c.destroyed ? 1 : 0);
  }
}

TEST(ScanKills, BotSwallowsAWeakerPlayerWithinFiveAlongX) {
  for (const SeparationCase& c : kSeparationCases) {
    SCOPED_TRACE(c.name);
    Match m;
    PlayerController* player = m.AddPlayer({}, 1);
    m.AddGameManager(player);
    m.Frames(1);
    // Moved only now, because the first frame has put the player at the spawn point. The bot comes
    // to the origin afterwards, so the offset is again that of the victim from the killer.
    player->transform()->SetPosition(c.offset);
    EnemyTornadoController* bot = m.AddTornado<EnemyTornadoController>("bot", "Enemy", {}, 2, 5.0f);
    m.Frames(1);
    EXPECT_EQ(player->isDead, c.destroyed);
    EXPECT_EQ(player->timerStart, c.destroyed);
    EXPECT_EQ(bot->GetDieCount(), c.destroyed ? 1 : 0);
  }
}

TEST(ScanKills, EqualLevelsAndDeadTargetsAreSpared) {
  Match m;
  PlayerController* player = m.AddPlayer({}, 2, 5.0f);
  m.AddGameManager(player);
  m.Frames(1);
  EnemyTornadoController* equal =
      m.AddTornado<EnemyTornadoController>("equal", "Enemy", {1, 0, 0}, 2);
  EnemyTornadoController* dead =
      m.AddTornado<EnemyTornadoController>("dead", "Enemy", {2, 0, 0}, 1);
  dead->isDead = true;
  // Keeps the bot dead through the frame under test; back alive at level 1, it would be a proper
  // target for the player.
  dead->timerApply = true;
  dead->tempTime = 100.0f;
  m.Frames(1);
  EXPECT_FALSE(equal->isDead);
  EXPECT_EQ(player->GetDieCount(), 0);
  EXPECT_FLOAT_EQ(player->Score(), 0.0f);
}

struct BonusCase {
  const char* name;
  int maxLvl;
  float scoreBefore;
  float scoreAfter;
  int lvlAfter;
  float needAfter;
};

TEST(ScanKills, KillBonusAndLevelUpArithmetic) {
  // A kill pays 10 and level 2 needs 30. From 0 the score becomes 10; from 28 it passes 30, and
  // the level-up sets it to 0 without carrying the spare 8 over. At the cap no bonus is paid, so
  // 28 stays.
  const BonusCase cases[] = {
      {"below the cap", 8, 0.0f, 10.0f, 2, 30.0f},
      {"28 + 10 levels up once", 8, 28.0f, 0.0f, 3, 240.0f},
      {"at the cap", 2, 28.0f, 28.0f, 2, 30.0f},
  };
  for (const BonusCase& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    PlayerController* player = m.AddPlayer({}, 2, 5.0f);
    m.AddGameManager(player, {}, c.maxLvl);
    m.Frames(1);
    player->SetScore(c.scoreBefore);
    const float scaleBefore = player->transform()->localScale().y;
    m.AddTornado<EnemyTornadoController>("bot", "Enemy", {1, 0, 0}, 1);
    m.Frames(1);
    EXPECT_FLOAT_EQ(player->Score(), c.scoreAfter);
    EXPECT_EQ(player->lvl, c.lvlAfter);
    EXPECT_FLOAT_EQ(player->getNeedScore(), c.needAfter);
    // Leaving level 2 uses the second growth factor, 1.2, so the index is the old level minus one.
    const float grown = c.lvlAfter == 3 ? match::kGrowth[1] : 1.0f;
    EXPECT_FLOAT_EQ(player->transform()->localScale().y, scaleBefore * grown);
    EXPECT_EQ(player->GetDieCount(), 1) << "a kill at the cap still counts";
  }
}

// --- level-ups from score
// -------------------------------------------------------------------------

TEST(ScoreUpdate, OneLevelPerCheckAndNoneAtTheCap) {
  Match m;
  PlayerController* player = m.AddPlayer();
  m.AddGameManager(player, {}, /*maxLvl=*/3);
  m.Frames(1);
  // SetScore checks the level itself, with no frame in between. One call gives one level at most,
  // and the rest of the 10000 is dropped.
  player->SetScore(10000.0f);  // far past several need scores
  EXPECT_EQ(player->lvl, 2);
  EXPECT_FLOAT_EQ(player->Score(), 0.0f);
  player->SetScore(240.0f);
  EXPECT_EQ(player->lvl, 3);
  // At the cap the score is kept as set, since no level-up comes to clear it.
  player->SetScore(1e6f);
  EXPECT_EQ(player->lvl, 3);
  EXPECT_FLOAT_EQ(player->Score(), 1e6f);
}

TEST(DeadTornado, CapturesAndSwallowsNothing) {
  Match m;
  PlayerController* player = m.AddPlayer({}, 3, 5.0f);
  m.AddGameManager(player);
  m.Frames(1);
  player->isDead = true;
  // Level 2: within the bot's reach too, but above its level.
  EnemyDestroyer* prop = m.AddProp({1, 0, 0}, 2.0f);
  // Alive, the level 3 player would swallow this bot, which is weaker and only 2 away along X.
  EnemyTornadoController* bot = m.AddTornado<EnemyTornadoController>("bot", "Enemy", {2, 0, 0}, 1);
  m.Frames(2);
  EXPECT_FALSE(prop->isAround);
  EXPECT_FALSE(bot->isDead);
}

}  // namespace
}  // namespace squall
