#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Transform;

// Test driver for the body sway: drags `bodyT` over a 25 × 25 square of the ground plane after
// the pointer (screen up = world +z) and spins its own object with the mouse buttons (primary
// one way, secondary the other).
class move_controller : public Component {
 public:
  static void DeclareFields(Fields<move_controller>& f);

  Ref<Transform> bodyT;

  void Update() override;
};

}  // namespace squall
