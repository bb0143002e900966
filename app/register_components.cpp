/*
 * Calls one registration function per module: the platform's seven first, then the game's eight.
 * The functions take no arguments and return nothing, so this list has no failure to pass on and a
 * caller sees one plain call. A new module with a registration function of its own needs a line
 * here to be covered by that call.
 */
#include "actors/bot_components.h"
#include "actors/match_look_components.h"
#include "actors/player_components.h"
#include "actors/view_components.h"
#include "ads/ads_components.h"
#include "app/game_app.h"
#include "core/core_components.h"
#include "frontend/frontend_components.h"
#include "match_ui/match_ui_components.h"
#include "platform/data/scene_components.h"
#include "platform/fx/particle_system.h"
#include "platform/model/model_renderer.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_components.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

void RegisterAllComponents() {
  // The platform's own components.
  RegisterSceneComponents();
  RegisterModelComponents();
  RegisterPhysicsComponents();
  RegisterNavComponents();
  RegisterFxComponents();
  RegisterUiComponents();
  RegisterWebComponents();
  // The game's.
  RegisterCoreComponents();
  RegisterPlayerComponents();
  RegisterBotComponents();
  RegisterViewComponents();
  RegisterMatchLookComponents();
  RegisterMatchUiComponents();
  RegisterFrontendComponents();
  RegisterAdsComponents();
}

}  // namespace squall
