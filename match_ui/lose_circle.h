#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class Image;

// The death panel's countdown circle. While it counts, the circle drains and its button offers
// a rewarded video. Both endings — the count running out, or a video watched to the end — bring
// the player's tornado back at once through its own return, then hide the circle.
class LoseCircle : public Component {
 public:
  static void DeclareFields(Fields<LoseCircle>& f);

  Ref<Image> circle;
  Ref<Button> adsButton;
  float adsTime = 0.0f;           // the count's starting value, seconds
  float timeToAdsRestart = 0.0f;  // a full circle's time: fill = time left / this

  void Start() override;
  void Update() override;

  // (Re)starts the count from adsTime; the fill is redrawn from the next frame.
  void TimerStart();
  bool isTimer() const { return isTimer_; }
  float timeLeft() const { return curTimeToAdsRestart; }

 private:
  void StartTimer();
  void StopTimer();
  // The reward of a completed video: the same end as a count that runs out.
  void AdsButton();
  void End();

  float curTimeToAdsRestart = 0.0f;
  bool isTimer_ = false;
};

}  // namespace squall
