#include "app/game_app.h"
#include "core/save_manager.h"
#include "platform/data/fields.h"
#include "platform/data/scene_components.h"
#include "platform/fx/particle_system.h"
#include "platform/model/model_renderer.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_components.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

void RegisterAllComponents() {
  // Platform
  RegisterSceneComponents();
  RegisterModelComponents();
  RegisterPhysicsComponents();
  RegisterFxComponents();
  RegisterUiComponents();
  RegisterWebComponents();
  // Game
  RegisterComponent<SaveManager>("SaveManager");
}

}  // namespace squall
