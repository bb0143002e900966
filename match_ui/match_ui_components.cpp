/*
 * Registers the match interface's component types, each under a text name and some with an
 * explicit execution order.
 */
#include "match_ui/match_ui_components.h"

#include "match_ui/board_status.h"
#include "match_ui/complite_panel.h"
#include "match_ui/floating_score.h"
#include "match_ui/lose_circle.h"
#include "match_ui/lose_circle_starter.h"
#include "match_ui/match_feedback.h"
#include "match_ui/panel_win.h"
#include "match_ui/plus_life_panel.h"
#include "match_ui/popup_layout.h"
#include "match_ui/popup_text.h"
#include "match_ui/ring_burst.h"
#include "match_ui/row_control.h"
#include "match_ui/score_bar.h"
#include "match_ui/screen_flash.h"
#include "match_ui/ui_manager.h"
#include "platform/data/fields.h"
#include "platform/scene/execution_order.h"

namespace squall {

// The names are plain strings, so renaming a class leaves its registered name unchanged. A type
// registered without a second argument takes the default order.
void RegisterMatchUiComponents() {
  RegisterComponent<UIManager>("UIManager", execution_order::kHud);
  RegisterComponent<ComplitePanel>("ComplitePanel");
  RegisterComponent<RowControl>("RowControl");
  RegisterComponent<PanelWin>("PanelWin");
  RegisterComponent<LoseCircle>("LoseCircle");
  RegisterComponent<LoseCircleStarter>("LoseCircleStarter");
  RegisterComponent<PlusLifePanel>("PlusLifePanel");
  RegisterComponent<ScoreBar>("ScoreBar");
  RegisterComponent<BoardStatus>("BoardStatus");
  RegisterComponent<MatchFeedback>("MatchFeedback");
  // These four are the pieces MatchFeedback drives through its popup, flash, floaters and burst
  // fields. They share one order value, while MatchFeedback itself keeps the default, so a new
  // piece of this kind belongs in the same group.
  RegisterComponent<PopupText>("PopupText", execution_order::kFeedbackPieces);
  RegisterComponent<ScreenFlash>("ScreenFlash", execution_order::kFeedbackPieces);
  RegisterComponent<FloatingScore>("FloatingScore", execution_order::kFeedbackPieces);
  RegisterComponent<RingBurst>("RingBurst", execution_order::kFeedbackPieces);
  // The layout has an order value of its own, separate from the popups'.
  RegisterComponent<PopupLayout>("PopupLayout", execution_order::kPopupLayout);
}

}  // namespace squall
