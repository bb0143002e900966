// A whole match of "Arena" as a new player's first run would go: autoplay from the first frame to
// the results, the result on a real leader-table service on loopback, the global table opened
// after the reply. And the same match with no service at all.
// clang-format off
#include <utility>  // Boost.Asio 1.74 uses std::exchange without including it
// clang-format on
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/save_keys.h"
#include "tests/server/board_harness.h"

using squall::testing::HttpConnection;
using squall::testing::RunningBoard;
using squall::testing::TempDir;

namespace squall {
namespace {

struct Objects {
  const nlohmann::json& report;
  const nlohmann::json* Find(const std::string& path) const {
    for (const auto& o : report["objects"]) {
      if (o["path"] == path) return &o;
    }
    return nullptr;
  }
  nlohmann::json Fields(const std::string& path, const std::string& type) const {
    const nlohmann::json* o = Find(path);
    if (o == nullptr) return nullptr;
    for (const auto& c : (*o)["components"]) {
      if (c["type"] == type) return c["fields"];
    }
    return nullptr;
  }
  bool Active(const std::string& path) const {
    const nlohmann::json* o = Find(path);
    return o != nullptr && (*o)["activeInHierarchy"].get<bool>();
  }
};

nlohmann::json Read(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// The sanitizers make a frame some twenty times dearer, so there the match is a shorter one of
// the same arena; the normal build plays the full two minutes.
struct MatchPlan {
  int clockSeconds;  // the arena's clock at the start; 0 keeps the scene's two minutes
  int endsAt;        // game time when the results show
  int minLevel;      // the level autoplay reaches by then (levels 3 to 6 over the first 30 seeds)
};
#ifdef SQUALL_SANITIZED
constexpr MatchPlan kPlan{60, 60, 2};
#else
constexpr MatchPlan kPlan{0, 118, 3};
#endif

// The arena as shipped, or with its clock set to the plan's.
std::string ArenaScene(const TempDir& dir) {
  const std::string shipped = std::string(SQUALL_SOURCE_DIR) + "/scenes/Arena.json";
  if (kPlan.clockSeconds == 0) return shipped;
  std::ifstream in(shipped);
  nlohmann::json scene = nlohmann::json::parse(in);
  for (auto& object : scene["objects"]) {
    if (!object.contains("components")) continue;  // a prefab placement
    for (auto& component : object["components"]) {
      if (component["type"] != "GameManager") continue;
      component["timerMinuts"] = 0;
      component["timerSeconds"] = kPlan.clockSeconds;
    }
  }
  const std::string file = dir.File("Arena.json");
  std::ofstream(file) << scene.dump();
  return file;
}

int RunMatch(const TempDir& dir, const std::string& boardUrl) {
  // The score goes up in steps a frame apart (register, then deliver), each waited for in real
  // time: a headless run outpaces the network.
  std::ofstream(dir.File("open-global.script"))
      << "at " << kPlan.endsAt + 1 << " wait-board\n"
      << "at " << kPlan.endsAt + 2 << " wait-board\n"
      << "at " << kPlan.endsAt + 3 << " wait-board\n"
      << "at " << kPlan.endsAt + 4 << " click Canvas/ComplitePanel/GlobalButton\n"
      << "at " << kPlan.endsAt + 4.5 << " wait-board\n"
      << "at " << kPlan.endsAt + 5 << " report " << dir.File("global.json") << "\n";
  const std::string command = std::string(SQUALL_BINARY) + " --headless --scene-file " +
                              ArenaScene(dir) + " --autoplay greedy --seconds " +
                              std::to_string(kPlan.endsAt + 6) +
                              " --dt 0.0166 --seed 1 --quiet --board " + boardUrl + " --script " +
                              dir.File("open-global.script") + " --report " + dir.File("end.json") +
                              " --data-dir " + dir.File("data");
  return std::system(command.c_str());
}

TEST(WholeMatch, EndsRanksCountsAndReachesTheBoard) {
  TempDir dir;
  BoardConfig config;
  config.store = dir.File("board.db");
  config.port = 0;
  RunningBoard board(config);
  ASSERT_TRUE(board.Started()) << board.Error();

  ASSERT_EQ(RunMatch(dir, board.Url()), 0);
  const nlohmann::json end = Read(dir.File("end.json"));
  const Objects objects{end};
  EXPECT_TRUE(objects.Fields("GameManager", "GameManager")["levelComplite"].get<bool>());
  EXPECT_EQ(end["prefs"][std::string(SaveKeys::gameCount.name)], 1);
  const nlohmann::json player = objects.Fields("Player", "PlayerController");
  EXPECT_GE(player["lvl"].get<int>(), kPlan.minLevel);
  EXPECT_GT(player["countItems"].get<int>(), 0);
  EXPECT_EQ(objects.Fields("Canvas/TimerPanel/Timer", "Text")["text"], "00:00");

  // The local table ranks all nine tornadoes, most props first. It was written at the end, as
  // was the board's entry; props already in the air keep paying out after it.
  int previous = INT32_MAX;
  int absorbed = -1;
  for (int row = 0; row < 9; ++row) {
    const std::string at = "Canvas/ComplitePanel/Table/Row" + std::to_string(row);
    const int count = std::stoi(objects.Fields(at + "/Lvl", "Text")["text"].get<std::string>());
    EXPECT_LE(count, previous) << at;
    previous = count;
    if (objects.Fields(at + "/PlayerName", "Text")["text"] == "Player") absorbed = count;
  }
  ASSERT_GT(absorbed, 0);

  // The global table, opened after the reply, shows the player in row 0.
  const nlohmann::json global = Read(dir.File("global.json"));
  const Objects globalObjects{global};
  EXPECT_EQ(globalObjects.Fields("Canvas/GlobalBoard/Rows/Row0/Name", "Text")["text"], "Player");
  EXPECT_EQ(globalObjects.Fields("Canvas/GlobalBoard/Rows/Row0/Score", "Text")["text"],
            std::to_string(absorbed));
  EXPECT_FALSE(globalObjects.Active("Canvas/GlobalBoard/Rows/Row1"));

  HttpConnection http(board.Port());
  const nlohmann::json entries = http.Request("GET", "/api/v1/boards/arena/scores").Json();
  ASSERT_EQ(entries["entries"].size(), 1u) << entries.dump();
  EXPECT_EQ(entries["entries"][0]["name"], "Player");
  EXPECT_EQ(entries["entries"][0]["score"], absorbed);
}

TEST(WholeMatch, WithNoServiceTheMatchStillEndsAndTheGlobalTableIsEmpty) {
  TempDir dir;
  // Port 9 (discard) on loopback: nothing listens there.
  ASSERT_EQ(RunMatch(dir, "http://127.0.0.1:9"), 0);
  const nlohmann::json end = Read(dir.File("end.json"));
  const Objects objects{end};
  EXPECT_TRUE(objects.Fields("GameManager", "GameManager")["levelComplite"].get<bool>());
  EXPECT_EQ(end["prefs"][std::string(SaveKeys::gameCount.name)], 1);
  for (const auto& line : end["log"]) EXPECT_NE(line["level"], "error") << line["text"];

  const nlohmann::json global = Read(dir.File("global.json"));
  const Objects globalObjects{global};
  EXPECT_TRUE(globalObjects.Active("Canvas/GlobalBoard"));
  for (int row = 0; row < 10; ++row) {
    EXPECT_FALSE(globalObjects.Active("Canvas/GlobalBoard/Rows/Row" + std::to_string(row))) << row;
  }
}

// The result of a match played while the service is down waits in the game's store and reaches
// the board on the next run, once.
TEST(WholeMatch, AResultMadeWhileTheServiceIsDownArrivesOnTheNextRun) {
  TempDir dir;
  ASSERT_EQ(RunMatch(dir, "http://127.0.0.1:9"), 0);
  BoardConfig config;
  config.store = dir.File("board.db");
  config.port = 0;
  RunningBoard board(config);
  ASSERT_TRUE(board.Started()) << board.Error();
  ASSERT_EQ(RunMatch(dir, board.Url()), 0);

  HttpConnection http(board.Port());
  const nlohmann::json entries = http.Request("GET", "/api/v2/boards/arena/scores").Json();
  ASSERT_EQ(entries["entries"].size(), 1u) << entries.dump();
  EXPECT_EQ(entries["entries"][0]["name"], "Player");
  EXPECT_GT(entries["entries"][0]["score"].get<int>(), 0);
  int registrations = 0;
  for (const auto& line : board.LogLines()) {
    if (line.find("route=\"/api/v2/players\" status=201") != std::string::npos) ++registrations;
  }
  EXPECT_EQ(registrations, 1) << "one install, one player";
}

}  // namespace
}  // namespace squall
