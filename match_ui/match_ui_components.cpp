#include "match_ui/match_ui_components.h"

#include "match_ui/board_status.h"
#include "match_ui/complite_panel.h"
#include "match_ui/floating_score.h"
#include "match_ui/lose_circle.h"
#include "match_ui/lose_circle_starter.h"
#include "match_ui/match_feedback.h"
#include "match_ui/panel_win.h"
#include "match_ui/plus_life_panel.h"
#include "match_ui/popup_text.h"
#include "match_ui/ring_burst.h"
#include "match_ui/row_control.h"
#include "match_ui/score_bar.h"
#include "match_ui/screen_flash.h"
#include "match_ui/ui_manager.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterMatchUiComponents() {
  // After the match manager, so the HUD's first frame reads a set-up match.
  RegisterComponent<UIManager>("UIManager", -40);
  RegisterComponent<ComplitePanel>("ComplitePanel");
  RegisterComponent<RowControl>("RowControl");
  RegisterComponent<PanelWin>("PanelWin");
  RegisterComponent<LoseCircle>("LoseCircle");
  RegisterComponent<LoseCircleStarter>("LoseCircleStarter");
  RegisterComponent<PlusLifePanel>("PlusLifePanel");
  RegisterComponent<ScoreBar>("ScoreBar");
  RegisterComponent<BoardStatus>("BoardStatus");
  RegisterComponent<MatchFeedback>("MatchFeedback");
  RegisterComponent<PopupText>("PopupText", 140);
  RegisterComponent<ScreenFlash>("ScreenFlash", 140);
  RegisterComponent<FloatingScore>("FloatingScore", 140);
  RegisterComponent<RingBurst>("RingBurst", 140);
}

}  // namespace squall
