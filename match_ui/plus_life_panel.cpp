#include "match_ui/plus_life_panel.h"

#include "ads/ads_manager.h"
#include "frontend/shop_panel.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline

namespace squall {

void PlusLifePanel::DeclareFields(Fields<PlusLifePanel>& f) {
  f.Setting("yesButton", &PlusLifePanel::yesButton).Setting("NoButton", &PlusLifePanel::NoButton);
}

void PlusLifePanel::Start() {
  if (NoButton) Listen(NoButton->onClick, [this] { gameObject()->SetActive(false); });
  if (yesButton) Listen(yesButton->onClick, [this] { Yes(); });
}

void PlusLifePanel::Yes() {
  AdsManager::ShowRewardedVideoWithoutConfirmation([self = Ref<PlusLifePanel>(this)] {
    if (self) self->Reward();
  });
}

// Each completed video adds exactly one boost, saved at once.
void PlusLifePanel::Reward() {
  if (ShopPanel* shop = ShopPanel::singleton.get()) shop->SetAddLvlBoost(shop->AddLvlBoost() + 1);
  gameObject()->SetActive(false);
}

}  // namespace squall
