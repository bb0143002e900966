#include "actors/view_components.h"

#include "actors/body.h"
#include "actors/camera_controller.h"
#include "actors/indicator.h"
#include "actors/indicator_spread.h"
#include "actors/label_layout.h"
#include "actors/move_controller.h"
#include "actors/player_name_draw.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterViewComponents() {
  // They follow what the tornadoes did this frame, so they run after everything else.
  RegisterComponent<CameraController>("CameraController", 100);
  RegisterComponent<PlayerNameDraw>("PlayerNameDraw", 100);
  // Labels are laid out once they and the camera have moved; arrows are spread once every
  // indicator has placed its own and the rivals' look has hidden the dead ones'.
  RegisterComponent<LabelLayout>("LabelLayout", 105);
  RegisterComponent<Indicator>("Indicator", 110);
  RegisterComponent<IndicatorSpread>("IndicatorSpread", 120);
  RegisterComponent<body>("body");
  RegisterComponent<move_controller>("move_controller");
}

}  // namespace squall
