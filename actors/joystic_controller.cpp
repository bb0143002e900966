#include "actors/joystic_controller.h"

#include <glm/geometric.hpp>

#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace squall {

void JoysticController::DeclareFields(Fields<JoysticController>& f) {
  f.State("_inputVector", &JoysticController::_inputVector)
      .Computed("Instance", [](const JoysticController&) { return Instance; })
      .Setting("ImgBg", &JoysticController::ImgBg);
}

void JoysticController::Start() {
  // A joystick left over from a previous load of the scene reads empty, so the new one takes
  // over; a living one is never replaced.
  if (!Instance) Instance = this;
}

// The drag formula puts the rest point at (-w/2, +h/2) from the pivot, whatever pivot the
// scene chose; the background is placed so that this point, not the pivot, is under the finger.
// Otherwise the very point touched would already be a full deflection.
void JoysticController::OnPointerDown(const PointerEventData& eventData) {
  pressed_ = true;
  RectTransform* background = ImgBg ? ImgBg->rectTransform() : nullptr;
  if (background == nullptr) return;
  const glm::vec2 finger = eventData.position;
  background->SetPosition({finger.x, finger.y, 0.0f});
  const auto c = background->GetScreenCorners();  // LL, UL, UR, LR
  const glm::vec2 pivot = background->pivot;
  const glm::vec2 rest = c[0] + (c[3] - c[0]) * (pivot.x - 0.5f) + (c[1] - c[0]) * (pivot.y + 0.5f);
  const glm::vec2 shifted = finger + (finger - rest);
  background->SetPosition({shifted.x, shifted.y, 0.0f});
}

void JoysticController::OnDrag(const PointerEventData& e) {
  RectTransform* background = ImgBg ? ImgBg->rectTransform() : nullptr;
  glm::vec2 local{0.0f};
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(background, e.position,
                                                                e.pressEventCamera, local)) {
    return;
  }
  const Rect area = background->rect();
  const float lx = local.x / area.width;
  const float ly = local.y / area.height;
  // With the pivot at the background's lower-right corner this maps the rect onto -1..1 on
  // both axes, its centre being the rest point.
  glm::vec3 v{2.0f * lx + 1.0f, 0.0f, 2.0f * ly - 1.0f};
  if (glm::length(v) > 1.0f) v = glm::normalize(v);
  _inputVector = v;
}

void JoysticController::OnPointerUp(const PointerEventData& /*e*/) {
  pressed_ = false;
  _inputVector = glm::vec3(0.0f);
}

float JoysticController::Horizontal() const {
  return _inputVector.x != 0.0f ? _inputVector.x : Input::GetAxis("Horizontal");
}

float JoysticController::Vertical() const {
  return _inputVector.z != 0.0f ? _inputVector.z : Input::GetAxis("Vertical");
}

}  // namespace squall
