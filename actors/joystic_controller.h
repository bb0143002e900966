#pragma once

#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_handler.h"

namespace squall {

class Image;

// The floating on-screen joystick: a press puts the background's rest point under the finger, a
// drag sets the deflection, a release returns it to rest. An axis at rest falls back on the
// keyboard.
class JoysticController : public Component, public PointerHandler {
 public:
  static void DeclareFields(Fields<JoysticController>& f);

  static inline Ref<JoysticController> Instance;
  Ref<Image> ImgBg;

  void Start() override;
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  float Horizontal() const;
  float Vertical() const;
  glm::vec3 InputVector() const { return _inputVector; }
  // True between a press and its release (the knob is drawn only then).
  bool Held() const { return pressed_; }

 private:
  glm::vec3 _inputVector{0.0f};
  bool pressed_ = false;
};

}  // namespace squall
