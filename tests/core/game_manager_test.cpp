/*
 * Runs the match manager inside a small scene and checks its clock, its ranking and the work it
 * does on the first frame. Saved values and the manager's fields are set before the first m.Frames
 * call, because that frame reads them to place, name, boost and paint the tornadoes. Results are
 * then read from the components or from the saved preferences. The tests that need a leader table
 * talk to a fake HTTP server, and where a reply matters they wait for it in real time between
 * frames.
 */
#include "core/game_manager.h"

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/web/leaderboard_client.h"
#include "platform/web/web_leaderboard.h"
#include "tests/core/match_fixture.h"
#include "tests/platform/web/fake_http_server.h"

namespace squall {
namespace {

using match::kDt;
using match::Match;

WebLeaderboard* AddBoard(const std::string& url) {
  GameObject* o = GameObject::Create("Board");
  // The object stays inactive while the component is added, so the service address is in place
  // before the board becomes active.
  o->SetActive(false);
  WebLeaderboard* board = o->AddComponent<WebLeaderboard>();
  board->serviceUrl = url;
  o->SetActive(true);
  return board;
}

// The fallback lets a test tell a missing value from a stored one: with -1, a result of 0 means
// that 0 was really saved.
int StoredInt(std::string_view key, int fallback) {
  return Preferences::Current().GetInt(key, fallback);
}

// --- the match clock ---------------------------------------------------------------------------

struct ClockCase {
  const char* name;
  float minutes;
  float seconds;
  bool withBoard;
  float expectedEndSeconds;  // negative: the match never ends
};

// A minute is worth 59 seconds of ticking, so 2 minutes and 0.5 seconds end after 2 * 59 + 0.5 =
// 118.5.
TEST(MatchClock, EndsAfterTheSecondsAndFiftyNineSecondsPerMinute) {
  const testing::FakeHttpServer board({testing::FakeHttpServer::Reply(200, R"({"entries": []})")});
  const ClockCase cases[] = {
      {"one minute", 1.0f, 0.0f, true, 59.0f},
      {"seconds only", 0.0f, 2.5f, true, 2.5f},
      {"minutes and seconds", 2.0f, 0.5f, true, 118.5f},
      {"already zero", 0.0f, 0.0f, true, 0.0f},
      {"no board", 0.0f, 0.0f, false, -1.0f},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    GameManager* gm = m.AddGameManager(m.AddPlayer());
    // Without a board the match does not end even with the clock at zero, which the last case
    // checks.
    if (c.withBoard) gm->dl = AddBoard(board.Url());
    gm->timerMinuts = c.minutes;
    gm->timerSeconds = c.seconds;
    // Leaves room beyond the expected end. For the case that never ends, -1 + 5 gives 4 seconds'
    // worth of frames plus 600.
    const int limit = static_cast<int>((c.expectedEndSeconds + 5.0f) / kDt) + 600;
    int endFrame = -1;
    for (int frame = 1; frame <= limit && endFrame < 0; ++frame) {
      m.Frames(1);
      if (gm->levelComplite) endFrame = frame;
    }
    if (c.expectedEndSeconds < 0.0f) {
      EXPECT_EQ(endFrame, -1);
      continue;
    }
    ASSERT_GT(endFrame, 0);
    // Each minute boundary and the end frame itself take a frame without ticking.
    const float untickedFrames = c.minutes + 1.0f;
    // Two minutes, for example, allow 3 frames without a tick on top of the 118.5 seconds.
    EXPECT_NEAR(endFrame * kDt, c.expectedEndSeconds + untickedFrames * kDt, 3 * kDt);
    m.Frames(120);
    // Each case expects exactly 1, so this also relies on every Match starting with no saved game
    // count.
    EXPECT_EQ(StoredInt(SaveKeys::gameCount.name, 0), 1) << "the end runs once";
  }
}

TEST(MatchClock, OneMinuteTurnsIntoFiftyNineSecondsOnTheFirstFrame) {
  Match m;
  GameManager* gm = m.AddGameManager(m.AddPlayer());
  gm->timerMinuts = 1.0f;
  gm->timerSeconds = 0.0f;
  // This frame only trades the minute for 59 seconds; ticking starts with the next one.
  m.Frames(1);
  EXPECT_EQ(gm->timerMinuts, 0.0f);
  EXPECT_EQ(gm->timerSeconds, 59.0f);
  m.Frames(1);
  EXPECT_FLOAT_EQ(gm->timerSeconds, 59.0f - kDt);
}

TEST(MatchClock, TheEndSendsThePlayersNameAndAbsorbedProps) {
  // The player's first result registers the install, then goes out signed.
  testing::FakeHttpServer server({testing::FakeHttpServer::Reply(201, R"({"token": "t0k"})"),
                                  testing::FakeHttpServer::Reply(200, R"({"entries": []})")});
  Match m;
  Preferences::Current().SetString(SaveKeys::playerName.name, "Zed");
  Preferences::Current().SetInt(SaveKeys::playerLevel.name, 3);
  PlayerController* player = m.AddPlayer();
  GameManager* gm = m.AddGameManager(player);
  gm->dl = AddBoard(server.Url());
  gm->timerMinuts = 0.0f;
  gm->timerSeconds = 0.0f;
  player->countItems = 17;
  m.Frames(1);
  ASSERT_TRUE(gm->levelComplite);
  // The requests travel in real time, so frames alone would run out too soon. This waits up to 500
  // * 10 ms = 5 s and keeps stepping the game, so that the second request can follow the first
  // reply.
  for (int i = 0; i < 500 && server.Requests().size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m.Frames(1);
  }
  ASSERT_EQ(server.Requests().size(), 2u);
  // The second request carries the result, signed with the token from the first reply.
  const std::string request = server.Requests()[1];
  EXPECT_NE(request.find("Authorization: Bearer t0k"), std::string::npos) << request;
  EXPECT_NE(request.find("Zed"), std::string::npos) << request;
  EXPECT_NE(request.find("17"), std::string::npos) << request;
}

// --- ranking
// --------------------------------------------------------------------------------------

TEST(MatchRanking, ExchangeOrderLeavesEqualCountsReordered) {
  Match m;
  PlayerController* player = m.AddPlayer();
  GameManager* gm = m.AddGameManager(player);
  // Lets the first-frame setup finish before the list is replaced, so that it cannot disturb the
  // five entries.
  m.Frames(1);
  struct Entry {
    const char* name;
    int items;
  };
  const Entry entries[] = {{"a", 1}, {"b", 2}, {"c", 1}, {"d", 2}, {"e", 0}};
  gm->playersOnScene.clear();
  for (const Entry& e : entries) {
    Stats* t = m.AddTornado<Stats>(e.name, "Enemy", {}, 1);
    t->countItems = e.items;
    gm->playersOnScene.emplace_back(t);
  }
  gm->SetTableLeader();
  std::vector<std::string> order;
  for (const Ref<Stats>& t : gm->playersOnScene) order.push_back(t->playerName);
  // Swapping whenever a later entry has strictly more gives this order: a and b swap to b a c d e,
  // then a and d swap to b d c a e. A stable sort would put a before c.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "c", "a", "e"}));
}

// --- first frame
// ----------------------------------------------------------------------------------

TEST(MatchStart, BoostedStartReachesLevelEightPastTheCapOnce) {
  Match m;
  Preferences::Current().SetInt(SaveKeys::boostedStart.name, 1);
  PlayerController* player = m.AddPlayer();
  GameManager* gm = m.AddGameManager(player, {}, /*maxLvl=*/5);
  m.Frames(1);
  EXPECT_EQ(player->lvl, 8);
  // The need grows with the fourth power of the level: 30 at level 1, and 30 * 4096 = 122880 at
  // level 8.
  EXPECT_FLOAT_EQ(player->getNeedScore(), 30.0f * 8 * 8 * 8 * 8);
  // Only the growth factors 3 to 6 count towards the size, although the level rises by seven.
  const float grown = match::kGrowth[3] * match::kGrowth[4] * match::kGrowth[5] * match::kGrowth[6];
  EXPECT_FLOAT_EQ(player->transform()->localScale().y, grown);
  // The boost is spent by saving 0, so the next match starts without it.
  EXPECT_EQ(StoredInt(SaveKeys::boostedStart.name, -1), 0);
  EXPECT_EQ(gm->maxLvl, 5);
}

TEST(MatchStart, NoPendingBoostLeavesLevelOne) {
  Match m;
  // Only 1 marks a pending boost: a stored 2 gives no levels and is left as it was.
  Preferences::Current().SetInt(SaveKeys::boostedStart.name, 2);
  PlayerController* player = m.AddPlayer();
  m.AddGameManager(player);
  m.Frames(1);
  EXPECT_EQ(player->lvl, 1);
  EXPECT_EQ(StoredInt(SaveKeys::boostedStart.name, -1), 2);
}

TEST(MatchStart, WithoutPlayerTheManagerRemovesItself) {
  Match m;
  GameManager* gm = m.AddGameManager(nullptr);
  // The manager is destroyed in the next frame, so only this Ref may be looked at afterwards.
  Ref<GameObject> object = gm->gameObject();
  m.Frames(1);
  EXPECT_FALSE(object);
}

TEST(MatchStart, KeyRAddsTwentyBoostsAndSavesThem) {
  Match m;
  Preferences::Current().SetInt(SaveKeys::levelBoosts.name, 3);
  GameManager* gm = m.AddGameManager(m.AddPlayer());
  m.Frames(1);
  for (int expected : {23, 43}) {
    Input::KeyEvent("R", true);
    m.Frames(1);
    // The release gets a frame of its own, so that the next round counts as a new press: 3 + 20 =
    // 23, then 43.
    Input::KeyEvent("R", false);
    m.Frames(1);
    // Despite its name, the call adds nothing here: the second round still ends at 43.
    EXPECT_EQ(gm->AddLvlBoost(), expected);
    EXPECT_EQ(StoredInt(SaveKeys::levelBoosts.name, 0), expected);
  }
}

TEST(MatchStart, BotsGetDistinctNamesAndThePlayerKeepsTheSavedOne) {
  Match m;
  Preferences::Current().SetString(SaveKeys::playerName.name, "Zed");
  PlayerController* player = m.AddPlayer();
  GameManager* gm = m.AddGameManager(player);
  gm->names = {"A", "B", "C", "D"};
  std::vector<Stats*> bots;
  for (const char* name : {"bot1", "bot2", "bot3", "bot4"}) {
    bots.push_back(m.AddTornado<Stats>(name, "Enemy", {}, 1));
  }
  m.Frames(300);  // every repeated draw waits a frame
  // Four names for four bots: a name given twice would leave the set one short.
  std::set<std::string> given;
  for (Stats* bot : bots) {
    given.insert(bot->playerName);
    EXPECT_EQ(bot->playerNameText->text, bot->playerName);
  }
  EXPECT_EQ(given, (std::set<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(player->playerName, "Zed");
  EXPECT_EQ(player->playerNameText->text, "Zed");
}

TEST(MatchStart, BotsBeyondTheNameListKeepTheirNames) {
  Match m;
  GameManager* gm = m.AddGameManager(m.AddPlayer());
  // One name for two bots: the first takes it, and the second must keep the name it was created
  // with.
  gm->names = {"Solo"};
  Stats* first = m.AddTornado<Stats>("bot1", "Enemy", {}, 1);
  Stats* second = m.AddTornado<Stats>("bot2", "Enemy", {}, 1);
  m.Frames(60);
  EXPECT_EQ(first->playerName, "Solo");
  EXPECT_EQ(second->playerName, "bot2");
}

TEST(MatchStart, EveryTornadoStandsOnTheSameSpawnPoint) {
  Match m;
  PlayerController* player = m.AddPlayer({5, 0, 5});
  GameManager* gm = m.AddGameManager(player, {40, 1, -3});
  GameObject* other = GameObject::Create("Spawn2");
  other->transform()->SetPosition({-40, 1, 3});
  gm->spawnPoints.emplace_back(other->transform());
  Stats* bot = m.AddTornado<Stats>("bot", "Enemy", {9, 0, 9}, 1);
  m.Frames(1);
  const glm::vec3 p = player->transform()->position();
  // The point may be either of the two, so the bot is compared with the player first, and the
  // shared place with both points after that.
  EXPECT_EQ(bot->transform()->position(), p);
  EXPECT_TRUE(p == glm::vec3(40, 1, -3) || p == glm::vec3(-40, 1, 3));
  EXPECT_EQ(gm->playersOnScene.size(), 2u);
}

TEST(MatchStart, PaintsThePlayersEffectsInTheSavedColour) {
  Match m;
  // Only red is saved; green, blue and alpha must come from the defaults, 0.5568, 0 and 1.
  Preferences::Current().SetFloat(SaveKeys::tornadoRed.name, 0.25f);
  PlayerController* player = m.AddPlayer();
  GameManager* gm = m.AddGameManager(player);
  // Must be set before the first frame, which does the painting.
  gm->outsideTornado = player->GetComponent<ParticleSystem>();
  m.Frames(1);
  EXPECT_EQ(gm->outsideTornado->startColor(), glm::vec4(0.25f, 0.5568f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace squall
