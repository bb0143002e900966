/*
 * Settles once, at start, which Animator the button drives, then registers a click listener that
 * fires the "Hide" trigger on it.
 */
#include "ads/panel_hide_button.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace squall {

void PanelHideButton::DeclareFields(Fields<PanelHideButton>& f) {
  f.Setting("panel", &PanelHideButton::panel);
}

void PanelHideButton::Start() {
  if (!panel) {
    for (Transform* t = transform()->parent(); t != nullptr && !panel; t = t->parent()) {
      panel = t->gameObject()->GetComponent<Animator>();
    }
  }
  Button* button = GetComponent<Button>();
  if (button == nullptr) return;
  // The listener keeps its own Ref and tests it at click time, not using this component.
  Ref<Animator> target = panel;
  button->onClick.AddListener([target] {
    if (target) target->SetTrigger("Hide");
  });
}

}  // namespace squall
