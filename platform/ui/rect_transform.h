#pragma once

#include <array>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_layout.h"

namespace squall {

template <class T>
class Fields;
class Canvas;

// The placement of a UI element inside its parent rect, in canvas units. The parent rect is the
// nearest ancestor's RectTransform, or the whole screen of the element's Canvas when there is
// none (objects without a RectTransform in between pass their parent's rect through).
//
// The usual anchor model: anchorMin/anchorMax are fractions of the parent rect; when they meet,
// sizeDelta is the element's size, otherwise it is added to the stretch between the anchors.
// anchoredPosition is the pivot's offset from the anchor point that the pivot picks between the
// anchors. Rotation about z and scale come from the object's Transform (local rotation and
// scale) and carry down to children; the Transform's position is not used.
class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // The laid-out rect relative to the pivot, in this element's units (canvas units before its
  // own and its ancestors' scale).
  Rect rect() const;
  // Lower-left, upper-left, upper-right, lower-right corners in screen pixels.
  std::array<glm::vec2, 4> GetScreenCorners() const;
  // The pivot in screen pixels (z = 0).
  glm::vec3 position() const;
  // Moves anchoredPosition so that the pivot lands on this screen point (z is ignored). Does
  // nothing when the parent's placement can't be inverted (a zero scale above).
  void SetPosition(glm::vec3 screenPixels);

  // The whole placement, from the canvas down. An element on no canvas lays out against the
  // screen at scale 1.
  UiLayout Layout() const;
  // This element's placement given its parent's.
  UiLayout LayoutIn(const UiLayout& parent) const;
  // The canvas the element belongs to (the nearest one above it, or on its own object).
  Canvas* canvas() const;

  // Placement of any object under a canvas: its own RectTransform's, or the rect it is given
  // by its parents. False (and the bare screen) when the object is on no canvas.
  static bool LayoutOf(const GameObject& object, UiLayout& out);

  static void DeclareFields(Fields<RectTransform>& f);

  // A layout kept by whoever worked it out, with its stamp (see NextLayoutStamp). It stays where
  // it is, but the next query may work it out again, so read it before asking for another.
  struct Kept {
    const UiLayout* layout = nullptr;
    uint64_t stamp = 0;
    bool onCanvas = false;
  };
  static Kept KeptLayoutOf(const GameObject& object);

 private:
  glm::vec2 PivotAnchorIn(const Rect& parentRect) const;
  Kept KeptLayoutIn(const Kept& parent) const;

  // Everything this element's own layout follows besides its parent's layout. Compared by bytes,
  // so a kept layout is only reused for inputs it was worked out from, to the bit.
  struct Inputs {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::quat rotation;
    glm::vec3 scale;
  };
  Inputs CurrentInputs() const;

  // The last layout worked out: the fields are public and the transform changes freely, so it
  // is kept with what it was made from and checked against that on every use.
  mutable Inputs keptInputs_{};
  mutable uint64_t keptParentStamp_ = 0;
  mutable uint64_t keptStamp_ = 0;  // 0: nothing kept
  mutable UiLayout kept_;
};

}  // namespace squall
