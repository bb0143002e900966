#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class Text;

// A result panel's kill-count label, the same text as the HUD's. The panel's show animation
// writes it when it ends, if the panel has an Animator.
class PanelWin : public Component {
 public:
  static void DeclareFields(Fields<PanelWin>& f);

  Ref<Button> menuButton;
  Ref<Text> dieCountText;

  void Awake() override;

 private:
  void UpdateDieCountText();
};

}  // namespace squall
