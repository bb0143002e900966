#include <vector>

#include <gtest/gtest.h>

#include "ads/ader.h"
#include "ads/ads_between_scenes.h"
#include "ads/ads_manager.h"
#include "ads_scene.h"

namespace squall {
namespace {

using Fill = LocalAdSource::Fill;

// An empty kit answers every page-banner request with these two warnings, in this order.
int Requests() {
  const int videos = AdsScene::Count(LogLevel::Warning, "VideoAds not available");
  EXPECT_EQ(videos, AdsScene::Count(LogLevel::Warning, "InterstitialAds not available"));
  return videos;
}

// With the defaults Ader asks 30 s plus one frame after its first frame and then again every
// 30 s plus a frame, whatever scenes load meanwhile; a later scene's second Ader (5 s) removes
// itself and changes nothing.
TEST(AderTest, AsksEveryPeriodPlusAFrameAcrossLoads) {
  AdsScene s("Pacers", AdsScene::Local(Fill::Never));
  s.At<AdsBetweenScenes>("AdsBetweenScenes")->countScenesBetweenAds = 0;  // the timer alone
  std::vector<uint64_t> asked;
  int seen = 0;
  for (int frame = 1; frame <= 250; ++frame) {
    if (frame == 40) SceneManager::LoadScene("Second");
    if (frame == 160) SceneManager::LoadScene("Plain");
    s.Run();
    if (Requests() > seen) {
      seen = Requests();
      asked.push_back(s.engine.frameCount());
    }
  }
  // 0.25 s frames: the timer reaches 0 after 120 frames and asks in the next one.
  EXPECT_EQ(asked, (std::vector<uint64_t>{121, 242}));
}

TEST(AderTest, SecondCopyRemovesItself) {
  AdsScene s("Pacers", AdsScene::Local(Fill::Never));
  s.Run(10);
  Ader* first = Ader::singleton.get();
  ASSERT_NE(first, nullptr);
  SceneManager::LoadScene("Second");
  s.Run(3);
  EXPECT_EQ(Ader::singleton.get(), first);
  EXPECT_EQ(s.Object("Ader 2"), nullptr);
  EXPECT_NE(s.Object("Ader"), nullptr) << "the first survives the load";
  EXPECT_EQ(s.Object("AdsBetweenScenes 2"), nullptr);
  EXPECT_EQ(Requests(), 0) << "the removed copy counts no load";
}

struct BetweenCase {
  const char* name;
  int every;
  std::vector<int> askedAt;  // completed loads that asked
};

TEST(AdsBetweenScenesTest, AsksEveryNthLoad) {
  const BetweenCase cases[] = {
      {"default: 3rd, 6th, 9th", 3, {3, 6, 9}},
      {"every load", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"zero never asks", 0, {}},
      {"negative never asks", -2, {}},
  };
  for (const BetweenCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdsScene s("Plain", AdsScene::Local(Fill::Never));
    auto* pacer = GameObject::Create("Pacer")->AddComponent<AdsBetweenScenes>();
    pacer->countScenesBetweenAds = c.every;
    s.Run();
    std::vector<int> asked;
    for (int load = 1; load <= 10; ++load) {
      SceneManager::LoadScene("Plain");
      s.Run();
      if (Requests() > static_cast<int>(asked.size())) asked.push_back(load);
    }
    EXPECT_EQ(asked, c.askedAt);
  }
}

// The scene a pacer arrives with is its first completed load.
TEST(AdsBetweenScenesTest, TheFirstSceneCounts) {
  AdsScene s("Pacers", AdsScene::Local(Fill::Never));
  s.At<Ader>("Ader")->adTime = 1000.0f;
  s.Run();
  SceneManager::LoadScene("Plain");
  s.Run();
  EXPECT_EQ(Requests(), 0);
  SceneManager::LoadScene("Plain");
  s.Run();
  EXPECT_EQ(Requests(), 1);
}

// A pacer's request shows a video when one is ready, else an interstitial; with nothing, the
// two warnings and no ad.
struct FallbackCase {
  const char* name;
  bool video, interstitial;
  AdScreen::Kind shown;
  int videoWarnings, interstitialWarnings;
};

TEST(ShowPageBannerTest, VideoThenInterstitial) {
  const FallbackCase cases[] = {
      {"video ready", true, true, AdScreen::Kind::Video, 0, 0},
      {"only an interstitial", false, true, AdScreen::Kind::Interstitial, 1, 0},
      {"nothing", false, false, AdScreen::Kind::None, 1, 1},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = std::make_unique<FixedAdSource>();
    source->ready[static_cast<size_t>(AdKind::Video)] = c.video;
    source->ready[static_cast<size_t>(AdKind::Interstitial)] = c.interstitial;
    AdsScene s("Flow", std::move(source));
    s.Run();
    AdsManager::ShowPageBanner();
    s.Run(3);
    EXPECT_EQ(AdKit::CurrentScreen().kind, c.shown);
    EXPECT_EQ(AdsScene::Count(LogLevel::Warning, "VideoAds not available"), c.videoWarnings);
    EXPECT_EQ(AdsScene::Count(LogLevel::Warning, "InterstitialAds not available"),
              c.interstitialWarnings);
  }
}

}  // namespace
}  // namespace squall
