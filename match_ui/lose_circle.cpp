#include "match_ui/lose_circle.h"

#include "actors/player_controller.h"
#include "ads/ads_manager.h"
#include "core/game_manager.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace squall {

void LoseCircle::DeclareFields(Fields<LoseCircle>& f) {
  f.Setting("circle", &LoseCircle::circle)
      .Setting("adsButton", &LoseCircle::adsButton)
      .Setting("adsTime", &LoseCircle::adsTime)
      .Setting("timeToAdsRestart", &LoseCircle::timeToAdsRestart)
      .State("curTimeToAdsRestart", &LoseCircle::curTimeToAdsRestart)
      .State("isTimer", &LoseCircle::isTimer_);
}

void LoseCircle::Start() {
  if (!adsButton) return;
  adsButton->onClick.AddListener([self = Ref<LoseCircle>(this)] {
    AdsManager::ShowRewardedVideoWithoutConfirmation([self] {
      if (self) self->AdsButton();
    });
  });
}

void LoseCircle::TimerStart() {
  StartTimer();
}

void LoseCircle::StartTimer() {
  curTimeToAdsRestart = adsTime;
  isTimer_ = true;
}

void LoseCircle::StopTimer() {
  isTimer_ = false;
}

void LoseCircle::Update() {
  if (!isTimer_) return;
  curTimeToAdsRestart -= Time::deltaTime();
  if (curTimeToAdsRestart > 0.0f) {
    if (circle) circle->SetFillAmount(curTimeToAdsRestart / timeToAdsRestart);
    return;
  }
  End();
}

void LoseCircle::AdsButton() {
  End();
}

// Clearing the dead flag alone would halt the player's own countdown half-way: the tornado would
// stay stopped and nameless under a death panel that never hides. Its own return does all of it
// and stops that countdown, so it never fires a second time. A video that completes after the
// tornado is already back finds nothing to do.
void LoseCircle::End() {
  StopTimer();
  auto* player = dynamic_cast<PlayerController*>(GameManager::Instance()->playerController.get());
  if (player != nullptr && player->isDead) player->StopTimer();
  gameObject()->SetActive(false);
}

}  // namespace squall
