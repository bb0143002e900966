/*
 * Carries a rewarded-video request from a static entry point through the panels to its outcome.
 * The instance either wires the question panel's buttons or goes straight to ButtonAdsOk, which
 * attaches the outcome listeners, asks the controller for the video and puts up the loading panel.
 * Each outcome, and a failed request, closes that panel and may show a result panel.
 * isShowQuestion tells whether a question still awaits an answer, and funcClosePanelLoad holds the
 * caller's close action until the loading panel is wired. Page ads use none of this state.
 */
#include "ads/ads_manager.h"

#include <string_view>
#include <utility>

#include "ads/ad_network_controller.h"
#include "platform/device/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace squall {

namespace {

// Wide and flat, 1.6 times the width at half the height: the scale a panel is given just before
// its "Show" trigger.
constexpr glm::vec3 kShowFromScale{1.6f, 0.5f, 1.0f};

GameObject* ChildOf(Animator* panel, std::string_view name) {
  // A missing panel or child gives null, which lets callers skip that text or button and carry on
  // with the rest.
  if (panel == nullptr) return nullptr;
  Transform* child = panel->transform()->Find(name);
  return child != nullptr ? child->gameObject() : nullptr;
}

Button* ButtonOf(Animator* panel, std::string_view name) {
  GameObject* child = ChildOf(panel, name);
  return child != nullptr ? child->GetComponent<Button>() : nullptr;
}

void Hide(Animator* panel) {
  if (panel != nullptr) panel->SetTrigger("Hide");
}

// The rewarded-video entry points need the scene's panels; without them nothing can be offered.
AdsManager* RequireInstance(const char* entry) {
  AdsManager* instance = AdsManager::Instance();
  if (instance == nullptr) {
    Log::Warning(std::string("AdsManager.") + entry + ": no AdsManager in this scene");
  }
  return instance;
}

}  // namespace

void AdsManager::DeclareFields(Fields<AdsManager>& f) {
  f.Setting("isShowPanelQuestion", &AdsManager::isShowPanelQuestion)
      .Setting("panelQuestionRewardsAds", &AdsManager::panelQuestionRewardsAds)
      .Setting("isShowPanelLoad", &AdsManager::isShowPanelLoad)
      .Setting("panelLoad", &AdsManager::panelLoad)
      .Setting("isShowPanelFinish", &AdsManager::isShowPanelFinish)
      .Setting("panelFinish", &AdsManager::panelFinish)
      .Setting("isShowPanelNoFinish", &AdsManager::isShowPanelNoFinish)
      .Setting("panelNoFinish", &AdsManager::panelNoFinish)
      .Setting("isShowPanelVideoNoLoaded", &AdsManager::isShowPanelVideoNoLoaded)
      .Setting("panelVideoNoLoaded", &AdsManager::panelVideoNoLoaded)
      .State("isShowQuestion", &AdsManager::isShowQuestion)
      .Computed("hasClosePanelLoadAction",
                [](const AdsManager& m) { return static_cast<bool>(m.funcClosePanelLoad); });
}

void AdsManager::Awake() {
  if (!singleton) singleton = this;
}

// --- static entry points -------------------------------------------------------------------------

void AdsManager::ShowRewardedVideo(Action _funcAfterVideo, Action _funcButtonNo,
                                   Action _funcClosePanelLoad, bool rewardIsCharge) {
  AdsManager* instance = RequireInstance("ShowRewardedVideo");
  if (instance == nullptr) return;
  if (!instance->isShowPanelQuestion) {
    Log::Error("isShowPanelQuestion = false");
    return;
  }
  instance->ShowRewardedVideoLocal(std::move(_funcAfterVideo), std::move(_funcButtonNo),
                                   std::move(_funcClosePanelLoad), rewardIsCharge);
}

void AdsManager::ShowRewardedVideoWithoutConfirmation(Action _funcAfterVideo) {
  if (AdsManager* instance = RequireInstance("ShowRewardedVideoWithoutConfirmation")) {
    instance->ShowRewardedVideoWithoutConfirmationLocal(std::move(_funcAfterVideo));
  }
}

void AdsManager::ShowPageBanner() {
  if (AdsManager* instance = Instance()) {
    instance->ShowPageBannerLocal();
    return;
  }
  if (AdNetworkController* controller = AdNetworkController::singleton.get()) {
    // A ready video ends the request here; only when VideoAds returns false is an interstitial
    // tried.
    if (!controller->VideoAds()) controller->InterstitialAds();
    return;
  }
  Log::Warning("AdsManager.ShowPageBanner: no AdNetworkController in this scene");
}

void AdsManager::CloseCurrentPanelQuestion() {
  if (AdsManager* instance = Instance()) instance->CloseCurrentPanelQuestionLocal();
}

// --- the instance's side -------------------------------------------------------------------------

void AdsManager::ShowRewardedVideoLocal(Action _funcAfterVideo, Action _funcButtonNo,
                                        Action _funcClosePanelLoad, bool rewardIsCharge) {
  Animator* panel = panelQuestionRewardsAds.get();
  // Exactly one of the two texts is left active, so what an earlier request chose does not linger.
  if (GameObject* product = ChildOf(panel, "TextProduct")) product->SetActive(!rewardIsCharge);
  if (GameObject* charge = ChildOf(panel, "TextCharge")) charge->SetActive(rewardIsCharge);
  if (_funcClosePanelLoad) funcClosePanelLoad = std::move(_funcClosePanelLoad);
  ShowPanel(panel);
  isShowQuestion = true;
  if (Button* ok = ButtonOf(panel, "OK")) {
    // The panel is reused between requests, so the old listeners must go or one press would also
    // run an earlier caller's action.
    ok->onClick.RemoveAllListeners();
    // The listener keeps its own copy of the action and hands a fresh one to ButtonAdsOk on each
    // press.
    Listen(ok->onClick, [this, after = std::move(_funcAfterVideo)] { ButtonAdsOk(after); });
  }
  if (Button* no = ButtonOf(panel, "NO")) {
    no->onClick.RemoveAllListeners();
    Listen(no->onClick, [this, refuse = std::move(_funcButtonNo)] { ButtonAdsNo(refuse); });
  }
}

void AdsManager::ShowRewardedVideoWithoutConfirmationLocal(Action _funcAfterVideo) {
  // Taking the same path as a pressed OK button gives both kinds of request the same listeners,
  // loading panel and results.
  ButtonAdsOk(std::move(_funcAfterVideo));
}

void AdsManager::ShowPageBannerLocal() {
  AdNetworkController* controller = AdNetworkController::singleton.get();
  if (controller == nullptr) {
    Log::Warning("AdsManager.ShowPageBanner: no AdNetworkController in this scene");
    return;
  }
  if (!controller->VideoAds()) controller->InterstitialAds();
}

void AdsManager::CloseCurrentPanelQuestionLocal() {
  // The check matters because ButtonAdsNo drops the loading panel's close action and triggers
  // "Hide" whether or not a question is up.
  if (isShowQuestion) ButtonAdsNo(nullptr);
}

void AdsManager::ButtonAdsOk(Action _funcAfterVideo) {
  if (isShowQuestion) Hide(panelQuestionRewardsAds.get());
  AdNetworkController* controller = AdNetworkController::singleton.get();
  // The listeners are attached before the video is requested, so an outcome cannot arrive before
  // there is something to handle it.
  if (controller != nullptr) {
    // One request is tracked: a later request's listeners replace an earlier one's, so an
    // outcome that arrives late runs the latest request's actions.
    controller->rewardedVideoComplete.RemoveAllListeners();
    controller->rewardedVideoIncomplete.RemoveAllListeners();
    Listen(controller->rewardedVideoComplete,
           [this, after = std::move(_funcAfterVideo)] { OnVideoFinished(after); });
    Listen(controller->rewardedVideoIncomplete, [this] { OnVideoNoFinished(); });
  }
  // The question is now answered, so a later CloseCurrentPanelQuestion must not treat it as
  // refused.
  isShowQuestion = false;
  if (controller == nullptr) {
    Log::Warning("RevardedVideoAds not available");
    // A missing controller ends in the same way as a video that is not ready, so the player sees
    // the same panel in both cases.
    OnVideoNoLoaded();
    return;
  }
  if (!controller->RewardedVideoAds()) {
    OnVideoNoLoaded();
    return;
  }
  if (!isShowPanelLoad) return;
  ShowPanel(panelLoad.get());
  WireLoadPanelClose();
}

// "Close" only hides the loading panel: the video's outcome still arrives and is handled.
void AdsManager::WireLoadPanelClose() {
  Button* close = ButtonOf(panelLoad.get(), "Close");
  if (close == nullptr) return;
  // Clearing first keeps one set of actions on the button, however many requests have used the
  // panel.
  close->onClick.RemoveAllListeners();
  // The caller's action is added ahead of the listener that hides the panel.
  if (funcClosePanelLoad) close->onClick.AddListener(funcClosePanelLoad);
  // The listener holds a reference to the panel instead of this manager, and Hide ignores a null
  // panel.
  Ref<Animator> panel = panelLoad;
  close->onClick.AddListener([panel] { Hide(panel.get()); });
}

void AdsManager::HideLoadPanelOnOutcome() {
  if (!isShowPanelLoad) return;
  // The close action belongs to one request; dropping it keeps the next request from inheriting it
  // when it supplies none.
  funcClosePanelLoad = nullptr;
  Animator* panel = panelLoad.get();
  // The panel may never have been opened, as when no video was ready, so the trigger goes only to
  // an active one.
  if (panel != nullptr && panel->isActiveAndEnabled()) panel->SetTrigger("Hide");
}

void AdsManager::OnVideoFinished(const Action& _funcAfterVideo) {
  HideLoadPanelOnOutcome();
  if (isShowPanelFinish) ShowPanel(panelFinish.get());
  // The reward runs last, after the loading panel has been told to hide and the finish panel to
  // show; an empty action is skipped.
  if (_funcAfterVideo) _funcAfterVideo();
}

void AdsManager::OnVideoNoFinished() {
  HideLoadPanelOnOutcome();
  if (isShowPanelNoFinish) ShowPanel(panelNoFinish.get());
}

void AdsManager::OnVideoNoLoaded() {
  HideLoadPanelOnOutcome();
  if (isShowPanelVideoNoLoaded) ShowPanel(panelVideoNoLoaded.get());
}

void AdsManager::ButtonAdsNo(Action _funcButtonNo) {
  if (_funcButtonNo) _funcButtonNo();
  // A refused request never reaches the loading panel, so its close action is dropped here.
  funcClosePanelLoad = nullptr;
  Hide(panelQuestionRewardsAds.get());
  isShowQuestion = false;
}

void AdsManager::ShowPanel(Animator* panel) {
  if (panel == nullptr) return;
  // The scale is set while the panel may still be inactive, so it does not appear at its previous
  // size, and the object is activated before its animator gets the trigger.
  panel->transform()->SetLocalScale(kShowFromScale);
  panel->gameObject()->SetActive(true);
  panel->SetTrigger("Show");
}

}  // namespace squall
