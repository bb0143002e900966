#include "actors/player_components.h"

#include "actors/joystic_controller.h"
#include "actors/match_sounds.h"
#include "actors/player_controller.h"
#include "actors/player_move.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterPlayerComponents() {
  // First of all first-frame steps: the match manager's boosted start levels this tornado up
  // and needs its camera link.
  RegisterComponent<PlayerController>("PlayerController", -100);
  RegisterComponent<PlayerMove>("PlayerMove");
  RegisterComponent<JoysticController>("JoysticController");
  RegisterComponent<MatchSounds>("MatchSounds");
}

}  // namespace squall
