/*
 * Registers RivalLook and PropLook by name under one shared execution order, kMatchLooks, so
 * neither is ranked before the other here.
 */
#include "actors/match_look_components.h"

#include "actors/prop_look.h"
#include "actors/rival_look.h"
#include "platform/data/fields.h"
#include "platform/scene/execution_order.h"

namespace squall {

void RegisterMatchLookComponents() {
  RegisterComponent<RivalLook>("RivalLook", execution_order::kMatchLooks);
  RegisterComponent<PropLook>("PropLook", execution_order::kMatchLooks);
}

}  // namespace squall
