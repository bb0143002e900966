#pragma once

#include <glm/vec4.hpp>

#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"

namespace squall {

template <class T>
class Fields;
class Image;

// A clickable element. A click (down and up over the button) raises onClick when the button is
// interactable. Its target graphic (by default the Image on the same object) is tinted by state,
// so a pressed button and a disabled one look different from a normal one.
class Button : public Selectable {
 public:
  // Made with the scene, so a panel first opened mid-match wires its buttons without allocating.
  Button() { onClick.Reserve(2); }
  Event<> onClick;
  glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Image* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Image* image);
  // Held down by a pointer right now.
  bool pressed() const { return pressed_; }
  // The tint for the current state: disabled over pressed over normal.
  glm::vec4 CurrentColor() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;

  static void DeclareFields(Fields<Button>& f);

 private:
  void ClaimTarget();

  Ref<Image> targetGraphic_;
  bool pressed_ = false;
};

}  // namespace squall
