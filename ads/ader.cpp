#include "ads/ader.h"

#include "ads/ads_manager.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace squall {

void Ader::DeclareFields(Fields<Ader>& f) {
  f.Setting("adTime", &Ader::adTime).State("timer", &Ader::timer);
}

void Ader::Start() {
  if (singleton && singleton.get() != this) {
    Destroy(gameObject());
    return;
  }
  singleton = this;
  DontDestroyOnLoad(gameObject());
  timer = adTime;
}

// The frame that asks subtracts nothing, so requests come adTime plus one frame apart; the timer
// restarts whether or not an ad was shown.
void Ader::Update() {
  if (singleton.get() != this) return;
  if (timer <= 0.0f) {
    AdsManager::ShowPageBanner();
    timer = adTime;
  } else {
    timer -= Time::deltaTime();
  }
}

}  // namespace squall
