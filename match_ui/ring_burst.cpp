/*
 * Animates one ring at a world point: Play only stores the point and colour and resets the age,
 * and Update then projects, sizes, places and shows the image until the time is up. A new Play
 * restarts a running burst.
 */
#include "match_ui/ring_burst.h"

#include <algorithm>

#include "platform/device/screen.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace squall {

void RingBurst::DeclareFields(Fields<RingBurst>& f) {
  f.Setting("seconds", &RingBurst::seconds)
      .Setting("fromPixels", &RingBurst::fromPixels)
      .Setting("toPixels", &RingBurst::toPixels);
}

void RingBurst::Awake() {
  if (Image* image = GetComponent<Image>()) image->SetEnabled(false);
}

void RingBurst::Play(glm::vec3 at, glm::vec4 color) {
  at_ = at;
  color_ = color;
  age_ = 0.0f;
}

void RingBurst::Update() {
  Image* image = GetComponent<Image>();
  RectTransform* rect = image != nullptr ? image->rectTransform() : nullptr;
  const Camera* camera = Camera::main();
  if (age_ < 0.0f || rect == nullptr || camera == nullptr) return;
  age_ += Time::deltaTime();
  const glm::vec3 s = camera->WorldToScreenPoint(at_);
  // A point behind the camera has no place on screen, so it ends the burst early.
  if (age_ >= seconds || s.z <= 0.0f) {
    age_ = -1.0f;
    image->SetEnabled(false);
    return;
  }
  const float t = age_ / seconds;
  const float ease = 1.0f - (1.0f - t) * (1.0f - t);
  const float k = std::min(Screen::width(), Screen::height()) / 720.0f;
  const Canvas* canvas = rect->canvas();
  const float toUnits = canvas != nullptr ? 1.0f / canvas->scaleFactor() : 1.0f;
  // sizeDelta is in canvas units, hence the division by the canvas scale. Halfway through, the
  // default diameter is 60 + 460 * 0.75 = 405 before scaling.
  const float diameter = (fromPixels + (toPixels - fromPixels) * ease) * k * toUnits;
  rect->sizeDelta = {diameter, diameter};
  rect->SetPosition(s);
  image->SetEnabled(true);
  image->color = {color_.r, color_.g, color_.b, color_.a * (1.0f - t)};
}

}  // namespace squall
