/*
 * Turns pointer events into a pressed flag, a state tint and the onClick event. The button
 * registers itself on its target image through ClaimTarget, when the target is set and again on
 * Awake and OnEnable.
 */
#include "platform/ui/button.h"

#include "platform/audio/audio.h"
#include "platform/data/fields.h"
#include "platform/ui/image.h"

namespace squall {

void Button::SetTargetGraphic(Image* image) {
  targetGraphic_ = image;
  ClaimTarget();
}

glm::vec4 Button::CurrentColor() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::Awake() {
  // A target already set is kept; the Image on the same object is only the fallback.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Image>();
  ClaimTarget();
}

void Button::OnEnable() {
  ClaimTarget();
}

void Button::OnDisable() {
  // Without this, a button disabled while held could come back still marked pressed.
  pressed_ = false;
}

void Button::ClaimTarget() {
  if (Image* image = targetGraphic_.get()) image->tintedBy_ = this;
}

void Button::OnPointerDown(const PointerEventData& /*eventData*/) {
  pressed_ = IsInteractable();
}

void Button::OnPointerUp(const PointerEventData& /*eventData*/) {
  pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
  // Tested again here because the button may have stopped being interactable since the press.
  if (!IsInteractable()) return;
  Audio::Play(SoundId::Click);
  onClick.Invoke();
}

void Button::DeclareFields(Fields<Button>& f) {
  f.Setting("interactable", &Selectable::interactable)
      .Setting("normalColor", &Button::normalColor)
      .Setting("pressedColor", &Button::pressedColor)
      .Setting("disabledColor", &Button::disabledColor)
      .Setting("targetGraphic", &Button::targetGraphic_)
      .Computed("pressed", [](const Button& b) { return b.pressed(); })
      .Computed("tint", [](const Button& b) { return b.CurrentColor(); });
}

}  // namespace squall
