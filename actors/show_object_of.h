#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace squall {

// Shows or hides the object `component` sits on; nothing when it is missing (a scene without
// that text, say).
inline void ShowObjectOf(const Component* component, bool show) {
  if (component != nullptr) component->gameObject()->SetActive(show);
}

}  // namespace squall
