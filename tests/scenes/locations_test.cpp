// Every location the shop offers (scenes/locations.json) loads and its match plays to the
// results, with the human-like autoplay on the joystick. Under the sanitizers the match clock is
// cut to a quarter minute, since a frame there costs some twenty times as much.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../frontend/game_scenes.h"
#include "actors/player_controller.h"
#include "app/autopilot.h"
#include "app/chase_run.h"
#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/match_events.h"
#include "core/stats.h"
#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/web/web_leaderboard.h"

namespace squall {
namespace {

#ifdef SQUALL_SANITIZED
constexpr float kClockSeconds = 15.0f;
#else
constexpr float kClockSeconds = 0.0f;  // the scene's own two minutes
#endif

nlohmann::json Locations() {
  std::ifstream in(std::string(SQUALL_SOURCE_DIR) + "/scenes/locations.json");
  return nlohmann::json::parse(in, nullptr, false)["locations"];
}

std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  for (const auto& l : Locations()) names.push_back(l["scene"]);
  return names;
}

TEST(LocationList, EachEntryHasItsSceneItsPictureAndABoardOfItsOwn) {
  const nlohmann::json list = Locations();
  ASSERT_TRUE(list.is_array());
  EXPECT_GE(list.size(), 4u);
  std::set<std::string> boards;
  for (const auto& l : list) {
    const std::string scene = l.value("scene", "");
    EXPECT_TRUE(
        std::filesystem::exists(std::string(SQUALL_SOURCE_DIR) + "/scenes/" + scene + ".json"))
        << scene;
    EXPECT_FALSE(l.value("rus", "").empty()) << scene;
    EXPECT_FALSE(l.value("eng", "").empty()) << scene;
    EXPECT_TRUE(std::filesystem::exists(std::string(SQUALL_SOURCE_DIR) + "/assets/sprites/" +
                                        l.value("picture", "") + ".png"))
        << scene;
    EXPECT_TRUE(boards.insert(l.value("board", "")).second) << scene << " shares its board";
  }
}

class Location : public ::testing::TestWithParam<std::string> {};

TEST_P(Location, LoadsAndPlaysToTheResults) {
  Screen::SetSize(1280, 720);
  Log::Clear();
  GameScenes s(GetParam());
  ASSERT_EQ(s.engine.scene().name(), GetParam());
  GameManager& gm = s.gm();
  if (kClockSeconds > 0.0f) {
    gm.timerMinuts = 0.0f;
    gm.timerSeconds = kClockSeconds;
  }
  // The props over the eight levels, as the scene places them.
  std::map<int, int> byLevel;
  int props = 0;
  for (const auto& o : s.engine.scene().objects()) {
    const EnemyDestroyer* d = o->GetComponent<EnemyDestroyer>();
    if (d == nullptr) continue;
    ++props;
    ++byLevel[static_cast<int>(d->lvl)];
  }
  for (int level = 1; level <= 8; ++level) EXPECT_GT(byLevel[level], 0) << "level " << level;
  if (GetParam() != "Arena") {  // the small test location stays small
    EXPECT_GE(props, 600);
    EXPECT_LE(props, 1500);
  }

  // Props already on their way in keep paying out after the clock ends, so the order is read
  // when the ranking is made.
  std::vector<int> ranked;
  gm.Listen(MatchEvents::rankingReady, [&] {
    for (const Ref<Stats>& t : gm.playersOnScene) ranked.push_back(t ? t->countItems : -1);
  });
  Autopilot pilot(AutoplayStyle::Human, 1);
  const int limit = static_cast<int>((kClockSeconds > 0.0f ? kClockSeconds : 125.0f) * 60) + 300;
  int frame = 0;
  for (; frame < limit && !gm.levelComplite; ++frame) {
    pilot.Steer();
    s.Frames(1);
  }
  ASSERT_TRUE(gm.levelComplite) << "no end after " << frame << " frames";
  s.Frames(30);
  EXPECT_TRUE(s.Shown("Canvas/ComplitePanel"));
  ASSERT_EQ(gm.playersOnScene.size(), 9u);
  ASSERT_EQ(ranked.size(), 9u);
  for (size_t i = 1; i < ranked.size(); ++i) EXPECT_GE(ranked[i - 1], ranked[i]) << "row " << i;
  EXPECT_GT(s.player().countItems, 0);
  for (const LogEntry& e : Log::Entries()) {
    EXPECT_NE(e.level, LogLevel::Error) << e.text;
  }
}

// The contest both ways on each location's own data: a player one level smaller gets away from
// the slowest bigger bot (the player gains its growth factor per level, a bot 1.5, so this holds
// only up to some level), and the fastest bigger bot runs it down.
TEST_P(Location, ASmallerPlayerOutrunsTheSlowestBiggerBotButNotTheFastest) {
  if (GetParam() == "Arena") GTEST_SKIP() << "the small test location gives every bot one speed";
  struct Case {
    int playerLevel;
    ChaseBot bot;
    bool escapes;
  };
  for (const Case& c : {Case{1, ChaseBot::Slowest, true}, Case{2, ChaseBot::Slowest, true},
                        Case{1, ChaseBot::Fastest, false}}) {
    GameScenes s(GetParam());
    const ChaseRun run = RunChase(s.engine, c.playerLevel, c.playerLevel + 1, c.bot);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.gapGain > 0.0f && !run.caught, c.escapes)
        << "player at level " << c.playerLevel << " (" << run.playerSpeed << " u/s) against a "
        << (c.bot == ChaseBot::Slowest ? "slowest" : "fastest") << " bot (" << run.botSpeed
        << " u/s): gap " << run.gapGain << (run.caught ? ", caught" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLocations, Location, ::testing::ValuesIn(SceneNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace squall
