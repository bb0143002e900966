#include "core/core_components.h"

#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterCoreComponents() {
  RegisterComponent<SaveManager>("SaveManager");
  // After the player's tornado (-100) and the bots (-90): the boosted start levels the player's
  // tornado up, which needs the camera link the tornado's own first frame sets.
  RegisterComponent<GameManager>("GameManager", -50);
  RegisterComponent<EnemyDestroyer>("EnemyDestroyer");
}

}  // namespace squall
