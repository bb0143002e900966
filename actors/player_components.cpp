/*
 * Registers four component types by name, giving only PlayerController an explicit execution
 * order. MatchSounds can do without one: it compares snapshots, so a change made after its Update
 * is heard next frame.
 */
#include "actors/player_components.h"

#include "actors/joystic_controller.h"
#include "actors/match_sounds.h"
#include "actors/player_controller.h"
#include "actors/player_move.h"
#include "platform/data/fields.h"
#include "platform/scene/execution_order.h"

namespace squall {

void RegisterPlayerComponents() {
  RegisterComponent<PlayerController>("PlayerController", execution_order::kPlayerTornado);
  RegisterComponent<PlayerMove>("PlayerMove");
  RegisterComponent<JoysticController>("JoysticController");
  RegisterComponent<MatchSounds>("MatchSounds");
}

}  // namespace squall
