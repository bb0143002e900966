#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"

namespace squall {

// Deactivates its object; hooked to the end of a panel's "Hide" animation.
class FuncAnim : public Component {
 public:
  static void DeclareFields(Fields<FuncAnim>&) {}

  void SetActiveFalse();
  // Wires SetActiveFalse to the Animator's end-of-hide event on the same object.
  void Awake() override;
};

}  // namespace squall
