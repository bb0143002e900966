#include "match_ui/match_ui_components.h"

#include "match_ui/complite_panel.h"
#include "match_ui/lose_circle.h"
#include "match_ui/lose_circle_starter.h"
#include "match_ui/panel_win.h"
#include "match_ui/plus_life_panel.h"
#include "match_ui/row_control.h"
#include "match_ui/ui_manager.h"
#include "platform/data/fields.h"
#include "platform/scene/execution_order.h"

namespace squall {

void RegisterMatchUiComponents() {
  RegisterComponent<UIManager>("UIManager", execution_order::kHud);
  RegisterComponent<ComplitePanel>("ComplitePanel");
  RegisterComponent<RowControl>("RowControl");
  RegisterComponent<PanelWin>("PanelWin");
  RegisterComponent<LoseCircle>("LoseCircle");
  RegisterComponent<LoseCircleStarter>("LoseCircleStarter");
  RegisterComponent<PlusLifePanel>("PlusLifePanel");
}

}  // namespace squall
