#pragma once

#include <span>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/text_anchor.h"

namespace squall {

template <class T>
class Fields;

// Text placed in the 3D world (the name labels above tornadoes): drawn at its object's world
// position, facing along its rotation, one line height = characterSize world units. `anchor`
// says which point of the text block sits at that position.
class TextMesh final : public Component {
 public:
  std::string text;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  float characterSize = 1.0f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  // When above 0, the label keeps this on-screen font size in pixels whatever its distance.
  float pixelSize = 0.0f;
  glm::vec2 screenOffset{0.0f};  // pixels the label is shifted by on screen (right, up)
  bool onTop = false;            // drawn over the world instead of hidden behind nearer things
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};

  // Active and enabled labels, in the order they were enabled; the view lasts until the next
  // call or until a label is enabled or disabled.
  static std::span<const Ref<TextMesh>> Active();

  void OnEnable() override;
  void OnDisable() override;

  static void DeclareFields(Fields<TextMesh>& f);
};

}  // namespace squall
