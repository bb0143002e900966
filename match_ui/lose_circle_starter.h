#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class LoseCircle;

// Sits on the death panel: each time the panel appears, the countdown circle appears with it and
// starts from full, so it drains over the same seconds as the player's own countdown.
class LoseCircleStarter : public Component {
 public:
  static void DeclareFields(Fields<LoseCircleStarter>& f);

  Ref<LoseCircle> circle;

  void OnEnable() override;
};

}  // namespace squall
