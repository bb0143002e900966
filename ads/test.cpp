#include "ads/test.h"

#include "ads/ads_manager.h"
#include "platform/ui/button.h"

namespace squall {

void Test::DeclareFields(Fields<Test>& f) {
  f.Setting("but0", &Test::but0)
      .Setting("but1", &Test::but1)
      .Setting("but2", &Test::but2)
      .State("rewardsGiven", &Test::rewardsGiven);
}

void Test::Start() {
  if (but0) but0->onClick.AddListener([] { AdsManager::ShowPageBanner(); });
  if (but1) {
    but1->onClick.AddListener(
        [] { AdsManager::ShowRewardedVideo([] {}, nullptr, nullptr, false); });
  }
  if (but2) {
    Ref<Test> self(this);
    but2->onClick.AddListener([self] {
      AdsManager::ShowRewardedVideoWithoutConfirmation([self] {
        if (self) ++self->rewardsGiven;
      });
    });
  }
}

}  // namespace squall
