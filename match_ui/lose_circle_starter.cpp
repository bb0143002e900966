/*
 * Restarts the linked countdown circle whenever this component is enabled.
 */
#include "match_ui/lose_circle_starter.h"

#include "match_ui/lose_circle.h"
#include "platform/scene/game_object.h"

namespace squall {

void LoseCircleStarter::DeclareFields(Fields<LoseCircleStarter>& f) {
  f.Setting("circle", &LoseCircleStarter::circle);
}

void LoseCircleStarter::OnEnable() {
  if (!circle) return;
  // LoseCircle hides its own object when it ends, so it is switched on again here.
  circle->gameObject()->SetActive(true);
  circle->TimerStart();
}

}  // namespace squall
