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
  // They follow what the tornadoes did this frame, so they run after everything else.
  RegisterComponent<CameraController>("CameraController", execution_order::kFollow);
  RegisterComponent<PlayerNameDraw>("PlayerNameDraw", execution_order::kFollow);
  // Labels are laid out once they and the camera have moved; arrows are spread once every
  // indicator has placed its own and the rivals' look has hidden the dead ones'.
  RegisterComponent<LabelLayout>("LabelLayout", execution_order::kFollow + 5);
  RegisterComponent<Indicator>("Indicator", execution_order::kIndicators);
  RegisterComponent<IndicatorSpread>("IndicatorSpread", execution_order::kIndicators + 10);
  RegisterComponent<body>("body");
  RegisterComponent<move_controller>("move_controller");
}

}  // namespace squall
