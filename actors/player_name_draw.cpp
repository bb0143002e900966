#include "actors/player_name_draw.h"

#include "actors/camera_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace squall {

void PlayerNameDraw::DeclareFields(Fields<PlayerNameDraw>& f) {
  f.Setting("target", &PlayerNameDraw::target)
      .Setting("smooth", &PlayerNameDraw::smooth)
      .Setting("offset", &PlayerNameDraw::offset);
}

void PlayerNameDraw::Update() {
  if (!target) return;  // a scene without its target shows a still view, not a crash
  SmoothFollow(*transform(), *target, offset, smooth, Time::deltaTime());
}

}  // namespace squall
