/*
 * Drives the ad controller of a loaded test scene against a local ad source and checks what comes
 * out: the banner state the kit reports, the reward events raised and the warnings logged. Each
 * test builds its own AdsScene, which resets the kit and clears the log, so counts start at zero.
 * Ad outcomes arrive only as frames run, so a test requests, advances time, presses "Close" and
 * then reads its counters.
 */
#include <string>

#include <gtest/gtest.h>

#include "ads/ad_network_controller.h"
#include "ads_scene.h"

namespace squall {
namespace {

using Fill = LocalAdSource::Fill;

TEST(AdNetworkControllerTest, BannerPosition) {
  const struct {
    // Kept as an int so the table can also pass 7, which has to end up at "bottom" just as 1 does.
    int typeBanner;
    const char* position;
  } cases[] = {{0, "top"}, {1, "bottom"}, {7, "bottom"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeBanner);
    AdsScene s("Plain", AdsScene::Local(Fill::Always));
    auto* controller = s.At<AdNetworkController>("Controller");
    controller->typeBanner = static_cast<AdNetworkController::enTypeBanner>(c.typeBanner);
    controller->ShowBanner();
    EXPECT_EQ(AdKit::StateJson()["banner"]["position"], c.position);
    controller->HideBanner();
    EXPECT_TRUE(AdKit::StateJson()["banner"].is_null());
  }
}

// A watched rewarded video raises the complete event once and nothing else; the display states
// around it ("displayed", "closed") raise nothing.
TEST(AdNetworkControllerTest, EventsFromDisplayStates) {
  const struct {
    const char* name;
    // Seconds from the request: the video appears at 0.5, can be closed from 2.5 and ends at 6.5,
    // so 7.5 is past the end and 3.0 is closable but unfinished.
    float watch;
    int complete, incomplete;
  } cases[] = {{"watched", 7.5f, 1, 0}, {"closed early", 3.0f, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdsScene s("Plain", AdsScene::Local(Fill::Always));
    s.Run();
    auto* controller = s.At<AdNetworkController>("Controller");
    int complete = 0, incomplete = 0;
    controller->rewardedVideoComplete.AddListener([&] { ++complete; });
    controller->rewardedVideoIncomplete.AddListener([&] { ++incomplete; });
    ASSERT_TRUE(controller->RewardedVideoAds());
    s.RunSeconds(c.watch);
    s.Press("Close");
    // Press has already run two frames; these extra ones would expose an event raised twice or
    // late.
    s.Run(4);
    EXPECT_EQ(complete, c.complete);
    EXPECT_EQ(incomplete, c.incomplete);
  }
}

// Each scene's controller registers its own listener, replacing the previous scene's.
TEST(AdNetworkControllerTest, NextScenesControllerTakesTheListener) {
  AdsScene s("Plain", AdsScene::Local(Fill::Always));
  s.Run();
  int first = 0;
  s.At<AdNetworkController>("Controller")->rewardedVideoComplete.AddListener([&] { ++first; });
  SceneManager::LoadScene("Flow");
  s.Run(2);
  auto* next = AdNetworkController::singleton.get();
  ASSERT_NE(next, nullptr);
  int second = 0;
  next->rewardedVideoComplete.AddListener([&] { ++second; });
  ASSERT_TRUE(next->RewardedVideoAds());
  s.RunSeconds(7.5f);
  s.Press("Close");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(AdNetworkControllerTest, KindNotReadyWarns) {
  AdsScene s("Plain", AdsScene::Local(Fill::Never));
  s.Run();
  auto* controller = s.At<AdNetworkController>("Controller");
  EXPECT_FALSE(controller->RewardedVideoAds());
  EXPECT_FALSE(controller->VideoAds());
  EXPECT_FALSE(controller->InterstitialAds());
  for (const char* w : {"RevardedVideoAds not available", "VideoAds not available",
                        "InterstitialAds not available"}) {
    // Count compares the whole text, so the strings above must match the logged ones exactly, and
    // a repeated warning fails too.
    EXPECT_EQ(AdsScene::Count(LogLevel::Warning, w), 1) << w;
  }
}

}  // namespace
}  // namespace squall
