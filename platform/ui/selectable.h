#pragma once

#include "platform/scene/component.h"
#include "platform/ui/pointer_handler.h"

namespace squall {

// Base of the widgets a player operates (Button, InputField): a pointer handler that can be
// switched off with `interactable` while it stays visible.
class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;

  // Takes input now: interactable, and the component active and enabled.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace squall
