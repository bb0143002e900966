/*
 * Registers three component types under the names given here; only GameManager is passed an
 * execution order, kMatch, and the others take RegisterComponent's default.
 */
#include "core/core_components.h"

#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "platform/data/fields.h"
#include "platform/scene/execution_order.h"

namespace squall {

void RegisterCoreComponents() {
  RegisterComponent<SaveManager>("SaveManager");
  RegisterComponent<GameManager>("GameManager", execution_order::kMatch);
  RegisterComponent<EnemyDestroyer>("EnemyDestroyer");
}

}  // namespace squall
