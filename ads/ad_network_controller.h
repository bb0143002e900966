#pragma once

#include <string>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"

namespace squall {

// Between the game and the ad kit: starts the kit with the game's publisher id, puts up the
// banner, shows an ad of a kind when one is ready (and says whether it did), and turns the kit's
// rewarded-ad notifications into two events. Lives with its scene.
class AdNetworkController : public Component {
 public:
  enum class enTypeBanner { TOP = 0, BOTTOM = 1 };

  static void DeclareFields(Fields<AdNetworkController>& f);

  AdNetworkController();

  std::string publisherId;  // default: the build's publisher id
  bool loadBanerOnStart = true;
  enTypeBanner typeBanner = enTypeBanner::BOTTOM;
  // Raised on the frame thread when a rewarded video was watched to the end / closed early.
  Event<> rewardedVideoComplete;
  Event<> rewardedVideoIncomplete;
  bool testMediationOnStart = false;

  static inline Ref<AdNetworkController> singleton;

  // Show an ad of the kind when the kit has one ready (true); otherwise a log warning (false).
  bool RewardedVideoAds();
  bool VideoAds();
  bool InterstitialAds();
  void ShowBanner();
  void HideBanner();

  // The build's publisher id: 32 lowercase hexadecimal characters.
  static const char* DefaultPublisherId();

  void Awake() override;
  void Start() override;

 private:
  void AddEvents();
};

}  // namespace squall
