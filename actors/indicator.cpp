/*
 * Projects the tracked object to screen pixels each frame, then either moves the marker there or
 * passes the point to PlaceOffscreen, which pins and turns the arrow. Enabled indicators also sit
 * in one shared registry, filled by OnEnable, emptied by OnDisable and read through Active. The
 * arrow's enabled flag records which of the two cases holds; the level label is only ever switched
 * off here.
 */
#include "actors/indicator.h"

#include <cmath>
#include <vector>

#include "platform/device/screen.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

constexpr float kEdgeMargin = 10.0f;
// The lower edge keeps the arrow clear of the joystick and the boost button.
constexpr float kBottomMargin = 160.0f;
constexpr float kRadToDeg = 57.29578f;

void MoveTo(Image& image, glm::vec3 screenPixels) {
  if (RectTransform* rect = image.rectTransform()) rect->SetPosition(screenPixels);
}

std::vector<Ref<Indicator>>& Registry() {
  // A function-local static is built on first use, so it exists before the first indicator
  // registers.
  static std::vector<Ref<Indicator>> indicators;
  return indicators;
}

}  // namespace

std::span<const Ref<Indicator>> Indicator::Active() {
  // Drops references that have gone empty before handing out the list. The span views the registry
  // itself, so enabling or disabling an indicator while walking it can invalidate the span.
  std::erase_if(Registry(), [](const Ref<Indicator>& i) { return !i; });
  return Registry();
}

void Indicator::OnEnable() {
  Registry().push_back(this);
}

void Indicator::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Indicator>& i) { return i == this; });
  // A tornado taken off the field leaves no arrow or level behind at the edge.
  if (Image* arrow = OffScreenSprite.get()) arrow->SetEnabled(false);
  if (Text* level = OffScreenLevel.get()) level->SetEnabled(false);
}

void Indicator::DeclareFields(Fields<Indicator>& f) {
  f.Setting("OnScreenSprite", &Indicator::OnScreenSprite)
      .Setting("OffScreenSprite", &Indicator::OffScreenSprite)
      .Setting("obj", &Indicator::obj)
      .Setting("objectPoolPos", &Indicator::objectPoolPos)
      .State("screenCenter", &Indicator::screenCenter)
      .Setting("OffScreenLevel", &Indicator::OffScreenLevel);
}

void Indicator::Awake() {
  screenCenter = {Screen::width() / 2.0f, Screen::height() / 2.0f, 0.0f};
}

void Indicator::Start() {
  obj = gameObject();
}

void Indicator::Update() {
  PlaceIndicators();
}

void Indicator::PlaceIndicators() {
  const Camera* camera = Camera::main();
  if (camera == nullptr || !obj || !OnScreenSprite || !OffScreenSprite) return;
  const glm::vec3 s = camera->WorldToScreenPoint(obj->transform()->position());
  // The depth test matters because a point behind the camera can still project inside the pixel
  // bounds.
  const bool onScreen = s.z > 0.0f && s.x > 0.0f && s.x < static_cast<float>(Screen::width()) &&
                        s.y > 0.0f && s.y < static_cast<float>(Screen::height());
  if (onScreen) {
    OffScreenSprite->SetEnabled(false);
    MoveTo(*OnScreenSprite, s);
    return;
  }
  PlaceOffscreen(s);
}

void Indicator::PlaceOffscreen(glm::vec3 screenpos) {
  const Camera* camera = Camera::main();
  if (camera == nullptr || !obj || !OffScreenSprite) return;
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // Behind the camera the projection comes out mirrored through the centre; the edge tests use
  // the mirrored point, but a coordinate that needs no clamping keeps the projected value.
  const bool behind = screenpos.z < 0.0f;
  const float tx = behind ? -screenpos.x : screenpos.x;
  const float ty = behind ? -screenpos.y : screenpos.y;
  float px = screenpos.x;
  float py = screenpos.y;
  // Each axis is tested on its own, so a corner clamps both: on a 1280 by 720 screen, (1500, -50)
  // in front of the camera becomes (1270, 160).
  if (tx > w) px = w - kEdgeMargin;
  if (ty > h) py = h - kEdgeMargin;
  if (tx < 0.0f) px = kEdgeMargin;
  if (ty < 0.0f) py = kBottomMargin;

  OffScreenSprite->SetEnabled(true);
  const glm::vec3 l = camera->WorldToCameraLocal(obj->transform()->position());
  const float a = std::atan2(l.x, l.y);
  // The angle a runs clockwise from straight up, while z rotation runs counter-clockwise from the
  // right: an object to the right gives 0 degrees, one above 90, one to the left 180.
  OffScreenSprite->transform()->SetEulerAngles({0.0f, 0.0f, a * -kRadToDeg + -90.0f + 180.0f});
  MoveTo(*OffScreenSprite, {px, py, 0.0f});
}

}  // namespace squall
