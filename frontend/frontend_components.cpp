/*
 * Pairs front-end component classes with text names in one call that keeps no state of its own.
 * Each name is a separate literal, so renaming a class leaves its registered name unchanged, and a
 * new component needs both its header and its own line here.
 */
#include "frontend/frontend_components.h"

#include "frontend/choose_level_panel.h"
#include "frontend/connecting_server.h"
#include "frontend/localization_base.h"
#include "frontend/localizations.h"
#include "frontend/menu_manager.h"
#include "frontend/shop_panel.h"
#include "frontend/sound_switches.h"
#include "frontend/start_menu.h"
#include "frontend/utilitie_restart.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterFrontendComponents() {
  RegisterComponent<LocalizationBase>("LocalizationBase");
  RegisterComponent<Localizations>("Localizations");
  RegisterComponent<ConnectingServer>("ConnectingServer");
  RegisterComponent<UtilitieRestart>("UtilitieRestart");
  RegisterComponent<StartMenu>("StartMenu");
  RegisterComponent<MenuManager>("MenuManager");
  RegisterComponent<ShopPanel>("ShopPanel");
  RegisterComponent<ChooseLevelPanel>("ChooseLevelPanel");
  RegisterComponent<SoundSwitches>("SoundSwitches");
}

}  // namespace squall
