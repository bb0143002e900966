#include "ads/func_anim.h"

#include "platform/scene/game_object.h"
#include "platform/ui/animator.h"

namespace squall {

void FuncAnim::SetActiveFalse() {
  gameObject()->SetActive(false);
}

void FuncAnim::Awake() {
  Animator* animator = GetComponent<Animator>();
  if (animator == nullptr) return;
  // The end of the hide animation deactivates the panel through this component.
  animator->deactivateOnHide = false;
  Listen(animator->hideFinished, [this] { SetActiveFalse(); });
}

}  // namespace squall
