#include "app/game_app.h"
#include "core/save_manager.h"
#include "platform/data/fields.h"
#include "platform/data/scene_components.h"

namespace squall {

void RegisterAllComponents() {
  RegisterSceneComponents();
  RegisterComponent<SaveManager>("SaveManager");
}

}  // namespace squall
