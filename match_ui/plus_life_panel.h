#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;

// The shop's level-boost offer: yes plays a rewarded video and, once it is watched to the end,
// adds one stored boost through the shop and closes; no closes. Only the shop can take the
// reward, so the panel belongs in the "Shop" scene.
class PlusLifePanel : public Component {
 public:
  static void DeclareFields(Fields<PlusLifePanel>& f);

  Ref<Button> yesButton;
  Ref<Button> NoButton;

  void Start() override;

 private:
  void Yes();
  void Reward();
};

}  // namespace squall
