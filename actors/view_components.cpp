/*
 * Ties the view component types to their registered names and, where order within a frame matters,
 * to an execution slot.
 */
#include "actors/view_components.h"

#include "actors/body.h"
#include "actors/camera_controller.h"
#include "actors/indicator.h"
#include "actors/indicator_spread.h"
#include "actors/label_layout.h"
#include "actors/move_controller.h"
#include "actors/player_name_draw.h"
#include "platform/data/fields.h"
#include "platform/scene/execution_order.h"

namespace squall {

void RegisterViewComponents() {
  // Both followers share one slot, while label layout, indicators and indicator spreading each
  // have their own; body and move_controller pass none and take the default.
  RegisterComponent<CameraController>("CameraController", execution_order::kFollow);
  RegisterComponent<PlayerNameDraw>("PlayerNameDraw", execution_order::kFollow);
  RegisterComponent<LabelLayout>("LabelLayout", execution_order::kLabelLayout);
  RegisterComponent<Indicator>("Indicator", execution_order::kIndicators);
  RegisterComponent<IndicatorSpread>("IndicatorSpread", execution_order::kIndicatorSpread);
  RegisterComponent<body>("body");
  RegisterComponent<move_controller>("move_controller");
}

}  // namespace squall
