#include "actors/match_look_components.h"

#include "actors/prop_look.h"
#include "actors/rival_look.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterMatchLookComponents() {
  // After the indicators have placed their arrows, before the arrows are spread.
  RegisterComponent<RivalLook>("RivalLook", 115);
  RegisterComponent<PropLook>("PropLook", 115);
}

}  // namespace squall
