/*
 * Flash arms a countdown and Update turns the time left into the image's alpha, so a new flash
 * replaces a running one.
 */
#include "match_ui/screen_flash.h"

#include "platform/scene/engine.h"
#include "platform/ui/image.h"

namespace squall {

void ScreenFlash::DeclareFields(Fields<ScreenFlash>&) {}

void ScreenFlash::Awake() {
  if (Image* image = GetComponent<Image>()) image->color.a = 0.0f;
}

void ScreenFlash::Flash(glm::vec4 color, float seconds) {
  if (seconds <= 0.0f) return;
  color_ = color;
  length_ = seconds;
  left_ = seconds;
}

void ScreenFlash::Update() {
  Image* image = GetComponent<Image>();
  if (image == nullptr || left_ <= 0.0f) return;
  left_ -= Time::deltaTime();
  // Squared below: at half time a quarter of the peak alpha is left. The last step writes exactly
  // 0.
  const float k = left_ > 0.0f ? left_ / length_ : 0.0f;
  image->color = {color_.r, color_.g, color_.b, color_.a * k * k};
}

}  // namespace squall
