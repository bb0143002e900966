#include "actors/bot_components.h"

#include "actors/enemy_tornado_controller.h"
#include "platform/data/fields.h"

namespace squall {

namespace {
// After the player's tornado (-100), before the match manager (-50).
constexpr int kBotOrder = -90;
}  // namespace

void RegisterBotComponents() {
  RegisterComponent<EnemyTornadoController>("EnemyTornadoController", kBotOrder);
  RegisterComponent<EnemyStats>("EnemyStats");
}

}  // namespace squall
