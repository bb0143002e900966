#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Animator;

// A button on an animated panel that sends the panel away: its click fires "Hide" on `panel`,
// or, when that is not set, on the nearest Animator above the button. The result panels of the
// rewarded-video flow leave this way.
class PanelHideButton : public Component {
 public:
  static void DeclareFields(Fields<PanelHideButton>& f);

  Ref<Animator> panel;

  void Start() override;
};

}  // namespace squall
