/*
 * Registers two component types under string names; only the controller is given an explicit
 * execution order here.
 */
#include "actors/bot_components.h"

#include "actors/enemy_tornado_controller.h"
#include "platform/data/fields.h"
#include "platform/scene/execution_order.h"

namespace squall {

void RegisterBotComponents() {
  RegisterComponent<EnemyTornadoController>("EnemyTornadoController", execution_order::kBots);
  RegisterComponent<EnemyStats>("EnemyStats");
}

}  // namespace squall
