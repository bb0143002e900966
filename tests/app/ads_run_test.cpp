// The rewarded-video flows on the "AdsTest" bench, scripted through the binary as a player would
// tap them, judged by the state report.
#include <algorithm>
#include <string>
#include <vector>

#include "app_run.h"

namespace squall {
namespace {

struct AdsFlow {
  const char* name;
  const char* fill;  // --ads
  std::vector<std::string> lines;
  int rewards;
  std::vector<std::string> panelsUp;  // the result panels up at the end
  int completed, closedEarly;
  std::vector<std::string> warnings;
};

const char* kPanels[] = {"AdsCanvas/AdsFinishPanel", "AdsCanvas/AdsNoFinishPanel",
                         "AdsCanvas/AdsNoVideoPanel"};

const AdsFlow kFlows[] = {
    {"OK, watched to the end",
     "always",
     {"at 0.5 click Canvas/Bench/But1", "at 1.5 click AdsCanvas/AdsQuestionPanel/OK",
      "at 9.5 click AdKit/Close"},
     1,
     {"AdsCanvas/AdsFinishPanel"},
     1,
     0,
     {}},
    {"OK, closed early",
     "always",
     {"at 0.5 click Canvas/Bench/But1", "at 1.5 click AdsCanvas/AdsQuestionPanel/OK",
      "at 5 click AdKit/Close"},
     0,
     {"AdsCanvas/AdsNoFinishPanel"},
     0,
     1,
     {}},
    {"no fill",
     "never",
     {"at 0.5 click Canvas/Bench/But1", "at 1.5 click AdsCanvas/AdsQuestionPanel/OK"},
     0,
     {"AdsCanvas/AdsNoVideoPanel"},
     0,
     0,
     {"RevardedVideoAds not available"}},
    {"NO",
     "always",
     {"at 0.5 click Canvas/Bench/But1", "at 1.5 click AdsCanvas/AdsQuestionPanel/NO"},
     0,
     {},
     0,
     0,
     {}},
    {"the loading panel's Close, then the video",
     "always",
     {"at 0.5 click Canvas/Bench/But2", "at 0.6 click AdsCanvas/AdsLoadPanel/Close",
      "at 8.5 click AdKit/Close"},
     1,
     {"AdsCanvas/AdsFinishPanel"},
     1,
     0,
     {}},
    // The second request finds the first video still coming up, so it has none of its own; the
    // first video's completion then pays once, for the second request.
    {"a second request takes over the first one's reward",
     "always",
     {"at 0.5 click Canvas/Bench/But2", "at 0.6 click AdsCanvas/AdsLoadPanel/Close",
      "at 0.85 click Canvas/Bench/But2", "at 8.5 click AdKit/Close"},
     1,
     {"AdsCanvas/AdsNoVideoPanel", "AdsCanvas/AdsFinishPanel"},
     1,
     0,
     {"RevardedVideoAds not available"}},
    {"a page banner with nothing to show",
     "never",
     {"at 0.5 click Canvas/Bench/But0"},
     0,
     {},
     0,
     0,
     {"VideoAds not available", "InterstitialAds not available"}},
};

TEST_F(AppRun, AdsFlowsOnTheBench) {
  for (const AdsFlow& flow : kFlows) {
    SCOPED_TRACE(flow.name);
    std::string script;
    for (const std::string& line : flow.lines) script += line + "\n";
    script += "at 12 quit\n";
    const std::string report = (dir_ / "r.json").string();
    const RunResult r = Run(std::string("--headless --scene AdsTest --dt 0.05 --ads ") + flow.fill +
                            " --script " + Write("flow.txt", script) + " --report " + report);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json rep = ReadJson("r.json");
    const nlohmann::json* bench = FindObject(rep, "Canvas");
    ASSERT_NE(bench, nullptr);
    for (const auto& c : bench->at("components")) {
      if (c["type"] == "Test") {
        EXPECT_EQ(c["fields"]["rewardsGiven"], flow.rewards);
      }
    }
    for (const char* panel : kPanels) {
      const bool up =
          std::find(flow.panelsUp.begin(), flow.panelsUp.end(), panel) != flow.panelsUp.end();
      EXPECT_EQ(FindObject(rep, panel)->at("activeInHierarchy"), up) << panel;
    }
    EXPECT_EQ(FindObject(rep, "AdsCanvas/AdsQuestionPanel")->at("activeInHierarchy"), false);
    EXPECT_EQ(FindObject(rep, "AdsCanvas/AdsLoadPanel")->at("activeInHierarchy"), false);
    EXPECT_EQ(rep["ads"]["completed"]["rewarded"], flow.completed);
    EXPECT_EQ(rep["ads"]["closedEarly"]["rewarded"], flow.closedEarly);
    std::vector<std::string> warnings;
    for (const auto& line : rep["log"]) {
      if (line["level"] == "warning") warnings.push_back(line["text"]);
    }
    EXPECT_EQ(warnings, flow.warnings);
    // The clock stood still while the video was up: the game is behind the run by that much.
    if (flow.completed + flow.closedEarly > 0) {
      EXPECT_LT(rep["time"].get<double>(), 10.0);
    }
  }
}

}  // namespace
}  // namespace squall

namespace squall {
namespace {

// The two pacers on the bench, which holds a copy of each: the first copies survive every reload
// and the later ones remove themselves. Ader asks every 30 s (plus a frame) and AdsBetweenScenes
// at every third completed load, the first scene included; with no fill each request leaves the
// two warnings.
TEST_F(AppRun, AdsPacersAcrossReloads) {
  auto at = [this](const char* time, const char* name) {
    return std::string("at ") + time + " report " + (dir_ / name).string() + "\n";
  };
  const std::string script = "at 1 load AdsTest\nat 2 load AdsTest\n" + at("10", "r10.json") +
                             "at 11 load AdsTest\nat 12 load AdsTest\nat 13 load AdsTest\n" +
                             at("29.9", "r29.json") + at("30.2", "r30.json") +
                             "at 40 load AdsTest\nat 41 load AdsTest\nat 42 load AdsTest\n" +
                             at("59.9", "r59.json") + at("60.3", "r60.json") + "at 61 quit\n";
  const RunResult r = Run("--headless --scene AdsTest --dt 0.05 --ads never --script " +
                          Write("pacers.txt", script));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const struct {
    const char* report;
    int requests;
  } expected[] = {
      {"r10.json", 1}, {"r29.json", 2}, {"r30.json", 3}, {"r59.json", 4}, {"r60.json", 5}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.report);
    const nlohmann::json rep = ReadJson(e.report);
    int videos = 0, interstitials = 0, pacers = 0;
    for (const auto& line : rep["log"]) {
      videos += line["text"] == "VideoAds not available" ? 1 : 0;
      interstitials += line["text"] == "InterstitialAds not available" ? 1 : 0;
    }
    for (const auto& o : rep["objects"]) {
      pacers += o["name"] == "Ader" || o["name"] == "AdsBetweenScenes" ? 1 : 0;
    }
    EXPECT_EQ(videos, e.requests);
    EXPECT_EQ(interstitials, e.requests);
    EXPECT_EQ(pacers, 2) << "one of each, whatever was loaded";
  }
}

}  // namespace
}  // namespace squall

#include "tests/server/board_harness.h"

namespace squall {
namespace {

// The game's default source: the service's house ads. With the service up, a rewarded video on
// the bench shows the creative from its data file and the service counts one impression and one
// completion; with it down, the game plays what it fetched earlier, or has no video — warnings
// only, and the run ends on time.
TEST_F(AppRun, HouseAdsFromTheService) {
  const std::string script = "at 0.9 wait-ads\nat 1 click Canvas/Bench/But2\nat 3 report " +
                             (dir_ / "during.json").string() +
                             "\nat 9.5 click AdKit/Close\nat 10.9 wait-ads\nat 11 quit\n";
  const std::string scriptPath = Write("house.txt", script);
  const std::string run = "--headless --scene AdsTest --dt 0.05 --script " + scriptPath +
                          " --report " + (dir_ / "r.json").string();
  std::string url;
  {
    BoardConfig config;
    config.store = (dir_ / "board.db").string();
    config.houseAdsPath = std::string(SQUALL_SOURCE_DIR) + "/server/house_ads.json";
    testing::RunningBoard board(config);
    ASSERT_TRUE(board.Started()) << board.Error();
    url = board.Url();
    const RunResult r = Run(run + " --board " + url);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadJson("during.json")["ads"]["creative"], "storm-season");
    EXPECT_EQ(ReadJson("r.json")["ads"]["completed"]["rewarded"], 1);
    const auto stats = testing::Call(board.Port(), "GET", "/api/v1/house-ads/stats").Json();
    EXPECT_EQ(stats["impressions"]["rewarded"], 1);
    EXPECT_EQ(stats["completions"]["rewarded"], 1);
    EXPECT_EQ(stats["impressions"]["banner"], 1);
  }
  // The service is gone; the first run's data folder kept the creatives.
  const RunResult cached = Run(run + " --board " + url);
  ASSERT_EQ(cached.exitCode, 0) << cached.output;
  EXPECT_EQ(ReadJson("during.json")["ads"]["creative"], "storm-season");
  EXPECT_EQ(ReadJson("r.json")["ads"]["completed"]["rewarded"], 1);
  std::error_code ec;
  fs::remove_all(dir_ / "data", ec);
  const std::string noVideo = Write("none.txt", "at 1 click Canvas/Bench/But2\nat 3 quit\n");
  const RunResult empty = Run("--headless --scene AdsTest --dt 0.05 --script " + noVideo +
                              " --report " + (dir_ / "r.json").string() + " --board " + url);
  ASSERT_EQ(empty.exitCode, 0) << empty.output;
  const nlohmann::json rep = ReadJson("r.json");
  EXPECT_EQ(rep["ads"]["shown"]["rewarded"], 0);
  EXPECT_EQ(FindObject(rep, "AdsCanvas/AdsNoVideoPanel")->at("activeInHierarchy"), true);
  for (const auto& line : rep["log"]) EXPECT_NE(line["level"], "error") << line["text"];
}

}  // namespace
}  // namespace squall
