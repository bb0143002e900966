/*
 * Binds the advertising component types to the names they are registered under, in a single call;
 * none of them passes an execution order, so they run at the default one.
 */
#include "ads/ads_components.h"

#include "ads/ad_network_controller.h"
#include "ads/ader.h"
#include "ads/ads_between_scenes.h"
#include "ads/ads_manager.h"
#include "ads/func_anim.h"
#include "ads/panel_hide_button.h"
#include "ads/test.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterAdsComponents() {
  RegisterComponent<AdNetworkController>("AdNetworkController");
  RegisterComponent<AdsManager>("AdsManager");
  RegisterComponent<Ader>("Ader");
  RegisterComponent<AdsBetweenScenes>("AdsBetweenScenes");
  RegisterComponent<FuncAnim>("FuncAnim");
  RegisterComponent<PanelHideButton>("PanelHideButton");
  RegisterComponent<Test>("Test");
}

}  // namespace squall
