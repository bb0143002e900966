#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"

namespace squall {

class Animator;
class GameObject;

// The player-facing side of rewarded videos. A caller hands over what to run after a video
// watched to the end, after a refusal and when the loading panel is closed; the scene's
// AdsManager asks the player to confirm (or not), asks the ad-network controller for the video,
// keeps a loading panel up while it plays and ends on one of three result panels. The caller's
// reward runs only for a completed video. Callers use the static entry points; the first
// AdsManager created in a scene is the one they act on.
//
// In a scene without an AdsManager the rewarded-video entry points write a warning and run none of
// the caller's actions; ShowPageBanner still asks the scene's controller, since it needs no panel.
class AdsManager : public Component {
 public:
  static void DeclareFields(Fields<AdsManager>& f);

  // Settings (switches and panels are set in the scene). Each panel is an object with an
  // Animator that takes the triggers "Show" and "Hide".
  bool isShowPanelQuestion = true;
  // Children found by name: "TextProduct", "TextCharge" (objects), "OK", "NO" (buttons).
  Ref<Animator> panelQuestionRewardsAds;
  bool isShowPanelLoad = true;
  Ref<Animator> panelLoad;  // its child "Close" is a button
  bool isShowPanelFinish = true;
  Ref<Animator> panelFinish;
  bool isShowPanelNoFinish = true;
  Ref<Animator> panelNoFinish;
  bool isShowPanelVideoNoLoaded = true;
  Ref<Animator> panelVideoNoLoaded;

  // Confirmation first, then the video. Without the confirmation switch this is a log error and
  // nothing else: no action of the caller ever runs. `rewardIsCharge` picks which of the texts
  // "TextCharge" / "TextProduct" the confirmation shows. A given `_funcClosePanelLoad` becomes the
  // extra action of the loading panel's "Close"; none leaves the earlier one in place.
  static void ShowRewardedVideo(Action _funcAfterVideo, Action _funcButtonNo,
                                Action _funcClosePanelLoad, bool rewardIsCharge);
  // The video at once, with no confirmation (a confirmation still up is hidden first).
  static void ShowRewardedVideoWithoutConfirmation(Action _funcAfterVideo);
  // A full-screen ad: a video if one is ready, else an interstitial. No panel, no callback.
  static void ShowPageBanner();
  // Closes the confirmation if it is up, as a refusal without the refusal action.
  static void CloseCurrentPanelQuestion();

  // The scene's instance, or nullptr (tests and tools).
  static AdsManager* Instance() { return singleton.get(); }
  bool showingQuestion() const { return isShowQuestion; }

  void Awake() override;

 private:
  void ShowRewardedVideoLocal(Action _funcAfterVideo, Action _funcButtonNo,
                              Action _funcClosePanelLoad, bool rewardIsCharge);
  void ShowRewardedVideoWithoutConfirmationLocal(Action _funcAfterVideo);
  void ShowPageBannerLocal();
  void CloseCurrentPanelQuestionLocal();
  void ButtonAdsOk(Action _funcAfterVideo);
  void ButtonAdsNo(Action _funcButtonNo);
  void OnVideoFinished(const Action& _funcAfterVideo);
  void OnVideoNoFinished();
  void OnVideoNoLoaded();
  void HideLoadPanelOnOutcome();
  void WireLoadPanelClose();
  static void ShowPanel(Animator* panel);

  static inline Ref<AdsManager> singleton;
  Action funcClosePanelLoad;
  bool isShowQuestion = false;
};

}  // namespace squall
