/*
 * Runs HouseAdSource against a real board service started inside the test, and again once that
 * service has gone. Service writes the creatives file and serves it; the source fetches on a
 * worker, and Settle passes frames until the results are in. The first test follows a creative
 * from fetch to recorded counts, the second relies on the cache file that an earlier source left
 * behind.
 */
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/adkit/house_ad_source.h"
#include "tests/server/board_harness.h"

namespace squall {
namespace {

using testing::Call;
using testing::RunningBoard;
using testing::TempDir;

constexpr const char* kCreatives = R"({"creatives": [
  {"id": "storm", "kind": "rewarded", "title": "Storm Season", "colors": [[0.2, 0.1, 0.3], [0.3, 0.8, 0.9]],
   "text": {"ru": "Буря", "en": "Storm"}, "seconds": 6},
  {"id": "strip", "kind": "banner", "title": "Squall", "colors": [[0, 0, 0], [1, 1, 1]],
   "text": {"ru": "Играй", "en": "Play"}}]})";

// Lets the worker finish what it was given, handing results over as the frame would.
std::vector<std::string> Settle(HouseAdSource& source) {
  std::vector<std::string> lines;
  for (int i = 0; i < 400 && (source.Busy() || lines.empty()); ++i) {
    for (auto& l : source.Advance(0.016f)) lines.push_back(std::move(l));
    if (!source.Busy()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return lines;
}

// The order of the members matters: board's initialiser writes into dir, so dir must be built
// first, and it is destroyed last, after the board that keeps its store there.
struct Service {
  TempDir dir;
  RunningBoard board{[this] {
    std::ofstream(dir.File("house.json")) << kCreatives;
    BoardConfig c;
    c.store = dir.File("board.db");
    c.houseAdsPath = dir.File("house.json");
    return c;
  }()};
  nlohmann::json Stats() const {
    return Call(board.Port(), "GET", "/api/v1/house-ads/stats").Json();
  }
};

TEST(HouseAdSourceTest, PlaysTheServicesCreativeAndCountsIt) {
  Service service;
  ASSERT_TRUE(service.board.Started()) << service.board.Error();
  TempDir cache;
  HouseAdSource source({service.board.Url(), "squall-local", cache.File("house_ads.json")});
  source.Fetch(AdKind::RewardedVideo);
  EXPECT_TRUE(Settle(source).empty());
  ASSERT_TRUE(source.IsAvailable(AdKind::RewardedVideo));
  auto creative = source.Take(AdKind::RewardedVideo);
  ASSERT_TRUE(creative.has_value());
  EXPECT_EQ(creative->id, "storm");
  EXPECT_EQ(creative->title, "Storm Season");
  EXPECT_EQ(creative->textRu, "Буря");
  EXPECT_FLOAT_EQ(creative->seconds, 6.0f);
  source.Fetch(AdKind::Video);
  Settle(source);
  EXPECT_FALSE(source.IsAvailable(AdKind::Video)) << "no video in the file: no fill";
  ASSERT_TRUE(source.Banner().has_value());

  source.Record(*creative, AdSource::Outcome::Impression);
  source.Record(*creative, AdSource::Outcome::Completion);
  // The counts are sent in the background, so the source has to settle before the service is asked
  // for its stats.
  EXPECT_TRUE(Settle(source).empty());
  const auto stats = service.Stats();
  EXPECT_EQ(stats["impressions"]["rewarded"], 1);
  EXPECT_EQ(stats["completions"]["rewarded"], 1);
}

// With the service down the source plays what it fetched earlier, or reports no fill; a
// warning either way, never an error.
TEST(HouseAdSourceTest, ServiceDown) {
  TempDir cache;
  const std::string cacheFile = cache.File("house_ads.json");
  std::string downUrl;
  {
    // The inner scope ends the service while its URL and the cache folder live on. No Fetch is
    // needed here: the source loads the list by itself, and a count of 2 shows both creatives
    // arrived.
    Service service;
    ASSERT_TRUE(service.board.Started()) << service.board.Error();
    downUrl = service.board.Url();
    HouseAdSource online({downUrl, "squall-local", cacheFile});
    Settle(online);
    ASSERT_EQ(online.creativeCount(), 2u);
  }
  for (bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "with what was fetched before" : "with nothing kept");
    // Both passes use the same dead URL and differ only in the cache file; none.json was never
    // written, so that source has nothing to fall back on.
    HouseAdSource offline({downUrl, "squall-local", cached ? cacheFile : cache.File("none.json")});
    offline.Fetch(AdKind::RewardedVideo);
    const auto lines = Settle(offline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("unreachable"), std::string::npos) << lines[0];
    EXPECT_EQ(offline.IsAvailable(AdKind::RewardedVideo), cached);
    if (cached) {
      EXPECT_EQ(offline.Take(AdKind::RewardedVideo)->id, "storm");
    }
  }
}

}  // namespace
}  // namespace squall
