#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tests/actors/bot/bot_match.h"

namespace squall {
namespace {

using bot_test::BotMatch;
using bot_test::kPlayerAt;

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};

// Far corners of the floor, out of every scan that a test doesn't aim there.
constexpr glm::vec3 kFarA{-50, 0, -50};
constexpr glm::vec3 kFarB{50, 0, -50};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
  EXPECT_LT(glm::distance(actual, expected), tolerance)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

struct ColorCase {
  int draw;
  glm::vec4 color;
};

TEST(BotColorTest, DrawFromZeroTo99PicksTheColour) {
  const ColorCase cases[] = {{0, kRed},   {19, kRed},  {20, kYellow}, {39, kYellow},
                             {40, kBlue}, {59, kBlue}, {60, kGreen},  {99, kGreen}};
  for (const ColorCase& c : cases) {
    EXPECT_EQ(EnemyTornadoController::ColorForDraw(c.draw), c.color) << "draw " << c.draw;
  }
}

TEST(BotFirstFrameTest, PaintsAllThreeEffectsOneTableColourAndSetsItsThresholds) {
  BotMatch m;
  m.Frames(1);
  EnemyTornadoController* bot = m.AddBot({30, 0, 30}, 1);
  bot->agent = bot->GetComponent<NavMeshAgent>();
  bot->agent->stoppingDistance = 0.5f;
  m.Frames(1);
  EXPECT_FLOAT_EQ(bot->getNeedScore(), 25.0f);
  EXPECT_FLOAT_EQ(bot->playerDieDistance, 5.5f);
  const glm::vec4 outer = bot->GetComponent<ParticleSystem>()->startColor();
  EXPECT_TRUE(outer == kRed || outer == kYellow || outer == kBlue || outer == kGreen);
  for (const char* child : {"TornadoBorders 1", "Ground"}) {
    EXPECT_EQ(bot->transform()->Find(child)->GetComponent<ParticleSystem>()->startColor(), outer)
        << child;
  }
}

struct ChaseCase {
  const char* name;
  int botLvl;
  int playerLvl;
  glm::vec3 botAt;
  bool playerDead;
  bool chases;
};

void PrintTo(const ChaseCase& c, std::ostream* os) {
  *os << c.name;
}

class BotChaseTest : public ::testing::TestWithParam<ChaseCase> {};

// The bot has a prop to go for; in every frame it heads either for the player or for its prop.
TEST_P(BotChaseTest, ChasesOnlyAWeakerLivingPlayerNearAlongX) {
  const ChaseCase& c = GetParam();
  BotMatch m;
  m.Frames(1);
  m.player->lvl = c.playerLvl;
  if (c.playerDead) m.player->TimerDeath();
  EnemyDestroyer* prop = m.AddProp(c.botAt + glm::vec3(20, 0, 0));
  EnemyTornadoController* bot = m.AddBot(c.botAt, c.botLvl);
  m.Frames(1);
  bot->SetTarget(prop->transform());
  for (int frame = 0; frame < 10; ++frame) {
    m.Frames(1);
    const glm::vec3 propAt = prop->transform()->position();
    const glm::vec3 expected =
        c.chases ? kPlayerAt : glm::vec3(propAt.x, bot->transform()->position().y, propAt.z);
    ExpectNear(bot->agent->destination(), expected);
    EXPECT_EQ(bot->target.get(), prop->transform()) << "the prop stays the goal";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotChaseTest,
    ::testing::Values(ChaseCase{"OneAboveSameXFarAlongZ", 2, 1, {0, 0, 40}, false, true},
                      ChaseCase{"OneAboveWithinReachAlongX", 2, 1, {-14.5f, 0, 3}, false, true},
                      ChaseCase{"OneAbove16AlongX", 2, 1, {16, 0, 0}, false, false},
                      ChaseCase{"EqualLevelsClose", 1, 1, {2, 0, 0}, false, false},
                      ChaseCase{"PlayerStronger", 1, 2, {0, 0, 40}, false, false},
                      ChaseCase{"PlayerDead", 2, 1, {0, 0, 40}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BotGoalTest, FirstPropOfTheListIsNeverAGoal) {
  {
    SCOPED_TRACE("only one prop: every draw lands on it");
    BotMatch m;
    m.AddProp(kFarA);
    m.Frames(1);
    EnemyTornadoController* bot = m.AddBot({30, 0, 30}, 1);
    m.Frames(60);
    EXPECT_FALSE(bot->target);
    EXPECT_FALSE(bot->agent->hasPath());
  }
  {
    SCOPED_TRACE("two props: a draw of the first leaves no goal until the next frame's draw");
    BotMatch m;
    EnemyDestroyer* first = m.AddProp(kFarA);
    EnemyDestroyer* second = m.AddProp(kFarB);
    m.Frames(1);
    EnemyTornadoController* bot = m.AddBot({30, 0, 30}, 1);
    for (int frame = 0; frame < 30; ++frame) {
      m.Frames(1);
      EXPECT_NE(bot->target.get(), first->transform());
    }
    EXPECT_EQ(bot->target.get(), second->transform());
  }
}

TEST(BotGoalTest, DrawOfAStrongerPropKeepsThePreviousGoal) {
  BotMatch m;
  m.AddProp(kFarA, 3.0f);
  m.AddProp(kFarB, 3.0f);
  m.Frames(1);
  EnemyDestroyer* kept = m.AddProp({30, 0, 0});  // not in the match manager's list
  EnemyTornadoController* bot = m.AddBot({30, 0, 30}, 1);
  m.Frames(1);
  bot->SetTarget(kept->transform());
  for (int draw = 0; draw < 20; ++draw) bot->SetTarget();
  EXPECT_EQ(bot->target.get(), kept->transform());
  m.Frames(1);
  ExpectNear(bot->agent->destination(), {30, 0, 0});
}

struct HeightCase {
  float propY;
  bool chosen;
};

// The bot floats at height 1, so its reach ends at 1.5.
TEST(BotGoalTest, PropAboveOneAndAHalfTimesTheBotsHeightIsNeverChosen) {
  for (const HeightCase& c : {HeightCase{1.4f, true}, HeightCase{1.6f, false}}) {
    SCOPED_TRACE(c.propY);
    BotMatch m;
    m.AddProp(kFarA);
    EnemyDestroyer* raised = m.AddProp({50, c.propY, 50});
    m.Frames(1);
    EnemyTornadoController* bot = m.AddBot({-30, 1, 30}, 1);
    bool chosen = false;
    for (int frame = 0; frame < 60; ++frame) {
      m.Frames(1);
      chosen = chosen || bot->target.get() == raised->transform();
    }
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST(BotGoalTest, WalksToItsPropAndSwallowsIt) {
  BotMatch m;
  m.AddProp(kFarA);
  EnemyDestroyer* prop = m.AddProp({10, 0, 12});
  m.Frames(1);
  EnemyTornadoController* bot = m.AddBot({-25, 0, 12}, 1);
  m.Frames(1);
  bot->SetTarget(prop->transform());
  for (int frame = 0; frame < 60 * 15 && !prop->isAround; ++frame) m.Frames(1);
  ASSERT_TRUE(prop->isAround);
  EXPECT_EQ(prop->destroyer.get(), bot);
  EXPECT_LT(bot->transform()->position().x, 10.0f) << "caught from scan range, not on top";
}

// Another tornado catches the bot's prop: the bot re-plans in that frame, and its delayed
// re-pick draws once more 0.1 s later. Every draw from this list ends empty (the first entry,
// or the caught prop), so a goal given by hand shows exactly when a draw happens.
TEST(BotGoalTest, PropCaughtByAnotherTornadoMakesTheBotReplanAndDrawAgainLater) {
  BotMatch m;
  m.AddProp(kFarA);
  EnemyDestroyer* prop = m.AddProp({20, 0, 0});
  m.Frames(1);
  EnemyTornadoController* bot = m.AddBot({40, 0, 30}, 1);
  m.Frames(1);
  bot->SetTarget(prop->transform());
  m.Frames(1);
  m.player->CheckObjects(prop->transform()->position(), 0.5f);
  ASSERT_EQ(prop->destroyer.get(), m.player);

  m.Frames(1);
  EXPECT_FALSE(bot->target) << "re-planned in the frame the prop was caught";

  EnemyDestroyer* byHand = m.AddProp({40, 0, 45});  // not in the list
  bot->SetTarget(byHand->transform());
  m.Seconds(0.05f);
  EXPECT_EQ(bot->target.get(), byHand->transform()) << "no draw before the delay";
  m.Seconds(0.1f);
  EXPECT_FALSE(bot->target) << "the delayed re-pick drew again";

  // The scan was started again with the re-plan: the bot still catches what comes near.
  EnemyDestroyer* near = m.AddProp(bot->transform()->position() + glm::vec3(1, 0, 0));
  m.Frames(1);
  EXPECT_EQ(near->destroyer.get(), bot);
}

TEST(BotGoalTest, WithEveryPropGoneTheBotDrawsInVainAndNeverChases) {
  BotMatch m;
  EnemyDestroyer* a = m.AddProp(kFarA);
  EnemyDestroyer* b = m.AddProp(kFarB);
  m.Frames(1);
  // Two levels above the player, right beside it along X, just out of its own scan.
  EnemyTornadoController* bot = m.AddBot({0, 0, 12}, 3);
  m.Frames(1);
  bot->SetTarget(b->transform());
  m.Frames(1);
  m.gm->RemoveFromAllObjects(a->gameObject());
  m.gm->RemoveFromAllObjects(b->gameObject());
  m.Frames(1);
  ASSERT_TRUE(m.gm->allObjectOnScene.empty());
  const glm::vec3 lastDestination = bot->agent->destination();
  for (int frame = 0; frame < 60; ++frame) {
    m.Frames(1);
    EXPECT_FALSE(bot->target);
    ExpectNear(bot->agent->destination(), lastDestination);
  }
  EXPECT_FALSE(m.player->isDead);
}

struct ReturnCase {
  float timeToRessurect;
  int framesDead;  // frames in which the bot is still dead after its destruction
};

// Destroyed just before the match ends, the bot still counts down and comes back, with its
// level and place kept; the match end stops its decisions, not its return.
TEST(BotDeathTest, DestroyedBotReturnsAfterItsTimeEvenOnceTheMatchIsComplete) {
  for (const ReturnCase& c : {ReturnCase{0.0f, 0}, ReturnCase{0.5f, 30}}) {
    SCOPED_TRACE(c.timeToRessurect);
    BotMatch m;
    m.Frames(1);
    EnemyTornadoController* bot = m.AddBot({30, 0, 30}, 2);
    bot->timeToRessurect = c.timeToRessurect;
    m.Frames(1);
    const glm::vec3 at = bot->transform()->position();
    ParticleSystem* effects[] = {
        bot->GetComponent<ParticleSystem>(),
        bot->transform()->Find("TornadoBorders 1")->GetComponent<ParticleSystem>(),
        bot->transform()->Find("Ground")->GetComponent<ParticleSystem>()};

    bot->StopTornado();
    // The match ends: the match manager raises this flag when its clock runs out.
    m.gm->levelComplite = true;
    EXPECT_TRUE(bot->isDead);
    EXPECT_TRUE(bot->timerApply);
    EXPECT_FLOAT_EQ(bot->tempTime, c.timeToRessurect);
    EXPECT_FALSE(bot->playerNameText->gameObject()->activeSelf());
    for (ParticleSystem* e : effects) {
      EXPECT_FALSE(e->isPlaying());
      EXPECT_EQ(e->particleCount(), 0);
    }

    int framesDead = 0;
    for (; framesDead < 120; ++framesDead) {
      m.Frames(1);
      if (!bot->isDead) break;
    }
    EXPECT_NEAR(framesDead, c.framesDead, 1);
    EXPECT_FALSE(bot->timerApply);
    EXPECT_TRUE(bot->playerNameText->gameObject()->activeSelf());
    for (ParticleSystem* e : effects) EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(bot->lvl, 2);
    ExpectNear(bot->transform()->position(), at, 0.05f);

    m.Frames(1);
    EXPECT_EQ(bot->target.get(), bot->transform()) << "alive after the end: no more decisions";
  }
}

}  // namespace
}  // namespace squall
