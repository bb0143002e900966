#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"

namespace squall {

// A big message that pops in, holds and fades out ("LEVEL 3", "YOU SWALLOWED …"), on a Text of
// the HUD. Hidden while it has nothing to say.
class PopupText : public Component {
 public:
  static void DeclareFields(Fields<PopupText>& f);

  float popSeconds = 0.18f;
  float fadeSeconds = 0.45f;

  void Awake() override;
  void Update() override;

  // Shows `text` in `color` for `seconds` in all, replacing whatever was showing.
  void Show(const std::string& text, glm::vec4 color, float seconds);
  bool Showing() const { return left_ > 0.0f; }
  // Takes it off the screen at once.
  void Hide();

 private:
  void Apply();
  float left_ = 0.0f;
  float length_ = 0.0f;
  glm::vec4 color_{1.0f};
};

}  // namespace squall
