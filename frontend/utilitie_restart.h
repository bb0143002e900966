#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;

// Makes the button on its own object reload the active scene at once, without the connecting
// screen.
class UtilitieRestart : public Component {
 public:
  static void DeclareFields(Fields<UtilitieRestart>& f);

  void Start() override;
  void ButtonRestart();

 private:
  Ref<Button> buttonRestart;
};

}  // namespace squall
