/*
 * Wraps the ad kit for the rest of the game. Awake starts the kit and requests ads ahead of time,
 * Start attaches the outcome listener and puts up the banner if set to, and the three show methods
 * share one check-then-show helper. Outcomes come back later through the kit's listener, which
 * passes them on as events, so a true result from a show method says only that the ad was asked to
 * appear.
 */
#include "ads/ad_network_controller.h"

#include "platform/adkit/ad_kit.h"
#include "platform/device/log.h"

#ifndef SQUALL_AD_PUBLISHER_ID
// Used only when the build does not define an id of its own.
#define SQUALL_AD_PUBLISHER_ID "5a7c2e9d4b1f3a6c8e0d2b4f6a8c1e3d"
#endif

namespace squall {

namespace {

// One pattern, three kinds of ad.
struct FullScreenAd {
  AdKind kind;
  const char* warning;
};
constexpr FullScreenAd kRewarded{AdKind::RewardedVideo, "RevardedVideoAds not available"};
constexpr FullScreenAd kVideo{AdKind::Video, "VideoAds not available"};
constexpr FullScreenAd kInterstitial{AdKind::Interstitial, "InterstitialAds not available"};

bool ShowIfReady(const FullScreenAd& ad) {
  // Availability is checked first, so the caller learns at once that no ad will appear and can
  // fall back to another kind.
  if (!AdKit::IsAvailable(ad.kind)) {
    Log::Warning(ad.warning);
    return false;
  }
  AdKit::Show(ad.kind);
  return true;
}

}  // namespace

const char* AdNetworkController::DefaultPublisherId() {
  return SQUALL_AD_PUBLISHER_ID;
}

AdNetworkController::AdNetworkController() : publisherId(DefaultPublisherId()) {}

void AdNetworkController::DeclareFields(Fields<AdNetworkController>& f) {
  f.Setting("publisherId", &AdNetworkController::publisherId)
      .Setting("loadBanerOnStart", &AdNetworkController::loadBanerOnStart)
      .Setting("typeBanner", &AdNetworkController::typeBanner)
      .Setting("testMediationOnStart", &AdNetworkController::testMediationOnStart)
      .Computed("rewardedVideoCompleteListeners",
                [](const AdNetworkController& c) {
                  return static_cast<int>(c.rewardedVideoComplete.ListenerCount());
                })
      .Computed("rewardedVideoIncompleteListeners", [](const AdNetworkController& c) {
        return static_cast<int>(c.rewardedVideoIncomplete.ListenerCount());
      });
}

// Every controller starts the kit and fetches, also one that did not become the singleton.
void AdNetworkController::Awake() {
  // The first controller takes the role; a later one gets it only if the reference is empty by
  // then.
  if (!singleton) singleton = this;
  AdKit::Start(publisherId, 0);
  // Videos and rewarded videos are fetched early so that one can be ready when asked for;
  // interstitials are not requested here.
  AdKit::Fetch(AdKind::Video);
  AdKit::Fetch(AdKind::RewardedVideo);
}

void AdNetworkController::Start() {
  AddEvents();
  if (testMediationOnStart) AdKit::OpenMediationTestSuite();
  if (loadBanerOnStart) ShowBanner();
}

void AdNetworkController::AddEvents() {
  // The kit keeps one listener: this controller's replaces the previous scene's.
  Ref<AdNetworkController> self(this);
  AdKit::SetRewardedAdDisplayListener([self](const std::string& adState, const std::string&) {
    // The kit can hold this listener longer than the controller lives, so the reference is tested
    // before use.
    if (!self) return;
    // Any state other than these two raises no event.
    if (adState == AdKit::kResultComplete) self->rewardedVideoComplete.Invoke();
    if (adState == AdKit::kResultIncomplete) self->rewardedVideoIncomplete.Invoke();
  });
}

bool AdNetworkController::RewardedVideoAds() {
  return ShowIfReady(kRewarded);
}
bool AdNetworkController::VideoAds() {
  return ShowIfReady(kVideo);
}
bool AdNetworkController::InterstitialAds() {
  return ShowIfReady(kInterstitial);
}

void AdNetworkController::ShowBanner() {
  AdKit::BannerOptions options;
  options.position = typeBanner == enTypeBanner::TOP ? "top" : "bottom";
  AdKit::ShowBanner(options);
}

void AdNetworkController::HideBanner() {
  AdKit::HideBanner();
}

}  // namespace squall
