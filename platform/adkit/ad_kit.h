#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/adkit/ad_creative.h"
#include "platform/adkit/ad_kind.h"
#include "platform/adkit/ad_screen.h"

namespace squall {

class AdSource;
class Engine;
struct PointerEvent;

// The ad-mediation kit: one per process, behind the operations the game calls. Ads come from one
// AdSource (a network's SDK, the game's house ads, or the local stand-in); what the kit shows is a
// full-screen screen drawn over the game (a video, a rewarded video, an interstitial, or the
// kit's own mediation test suite) and a banner strip at the top or bottom edge.
//
// While a full-screen screen is up the game beneath gets no pointer events and its clock stands
// still: RunFrame passes the engine a frame time of 0. Everything, including the rewarded-ad
// display listener, runs on the frame thread.
class AdKit {
 public:
  // Notifications of rewarded ads: (adState, adTag). States, in order for one ad:
  // "incentivized_ad_displayed", then "incentivized_result_complete" (watched to the end) or
  // "incentivized_result_incomplete" (closed early), then "incentivized_ad_closed". The tag is
  // the creative's id.
  using DisplayListener = std::function<void(const std::string& adState, const std::string& adTag)>;
  struct BannerOptions {
    std::string position = "bottom";  // "top" or "bottom"
  };

  static constexpr const char* kResultComplete = "incentivized_result_complete";
  static constexpr const char* kResultIncomplete = "incentivized_result_incomplete";

  // --- what the game calls ---
  // Prepares the kit. The publisher id must be 32 lowercase hexadecimal characters; any other
  // form is a log error and the kit then serves nothing until started again with a good one.
  // Starting again keeps what was loaded.
  static void Start(const std::string& publisherId, int optionFlags);
  static bool started();
  // Opens the kit's own test screen: each ad kind with its load state, Fetch and Show buttons.
  static void OpenMediationTestSuite();
  // Begins loading an ad of the kind.
  static void Fetch(AdKind kind);
  // True when an ad of the kind is loaded and can be shown now.
  static bool IsAvailable(AdKind kind);
  // Shows the loaded ad of the kind over the game; nothing when none is available. The kit loads
  // the next ad of that kind by itself once one is shown.
  static void Show(AdKind kind);
  // A new listener replaces the old one; an empty one removes it.
  static void SetRewardedAdDisplayListener(DisplayListener listener);
  static void ShowBanner(const BannerOptions& options);
  static void HideBanner();

  // --- the platform's side ---
  // Replaces the ad source (nullptr: no source, no fill). Loads in progress are forgotten.
  static void SetSource(std::unique_ptr<AdSource> source);
  static AdSource* source();
  // Overrides the publisher id every Start is given (a command line or environment setting).
  static void SetPublisherOverride(std::string publisherId);
  // One frame: the kit advances by `seconds` of real time and delivers its notifications, then
  // the engine runs a frame — of 0 s while a full-screen screen is up.
  static void RunFrame(Engine& engine, float seconds);
  // The kit's part of the engine's UI event phase: pointer events go to the kit while a
  // full-screen screen is up, to the scene's UI otherwise.
  static void Install(Engine& engine);
  // True while a full-screen screen is up.
  static bool Covering();
  // What is on screen now, laid out for the current screen size (drawing and hit tests).
  static AdScreen CurrentScreen();
  // Automation: presses a control of the current screen by name ("Close", "Skip",
  // "Fetch rewarded", "Show video", ...); it takes effect in the next frame. False, with
  // `error`, when no such control is on screen.
  static bool ClickControl(std::string_view name, std::string& error);
  // Real time, at most `maxSeconds`: hands over what the source's network requests bring until
  // it has none in flight. Automation only (a headless run outpaces the network).
  static void WaitForSource(float maxSeconds);
  // Counts and state for the state report.
  static nlohmann::ordered_json StateJson();
  // Forgets everything, source included (a fresh engine in tests).
  static void Reset();
};

}  // namespace squall
