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
  Ref<Test> self(this);
  // The reward changes nothing in the game; the bench only counts it for the report.
  auto count = [self] {
    if (self) ++self->rewardsGiven;
  };
  if (but1) {
    but1->onClick.AddListener(
        [count] { AdsManager::ShowRewardedVideo(count, nullptr, nullptr, false); });
  }
  if (but2) {
    but2->onClick.AddListener([count] { AdsManager::ShowRewardedVideoWithoutConfirmation(count); });
  }
}

}  // namespace squall
