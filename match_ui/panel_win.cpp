#include "match_ui/panel_win.h"

#include <string>

#include "core/game_manager.h"
#include "core/stats.h"
#include "frontend/localization_base.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline
#include "platform/ui/text.h"

namespace squall {

void PanelWin::DeclareFields(Fields<PanelWin>& f) {
  f.Setting("menuButton", &PanelWin::menuButton).Setting("dieCountText", &PanelWin::dieCountText);
}

// The count is written when the panel has finished appearing, as the panel's animation event.
void PanelWin::Awake() {
  if (auto* animator = GetComponent<Animator>()) {
    Listen(animator->showFinished, [this] { UpdateDieCountText(); });
  }
}

void PanelWin::UpdateDieCountText() {
  const Stats* player = GameManager::Instance()->playerController.get();
  if (!dieCountText || player == nullptr) return;
  dieCountText->text = LocalizationBase::GetTranslate("DieCount").value_or("") +
                       std::to_string(player->GetDieCount());
}

}  // namespace squall
