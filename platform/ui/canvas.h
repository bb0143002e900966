#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/ui_layout.h"

namespace squall {

template <class T>
class Fields;

// Root of an overlay UI drawn over the 3D view. Its elements are laid out in canvas units: the
// whole screen measures screen pixels / scaleFactor, from the lower-left corner. The scale
// follows the screen size against referenceResolution, blending the width and height ratios in
// log space by matchWidthOrHeight (0 = width decides, 1 = height decides). The canvas object's
// own RectTransform, if it has one, is ignored: a canvas always covers the screen.
class Canvas final : public Component {
 public:
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;  // higher draws later, on top

  float scaleFactor() const;
  // The screen as the parent rect of the canvas's top-level elements.
  UiLayout RootLayout() const { return KeptRootLayout(nullptr); }
  // The same, kept until the screen or the canvas's settings change; `stamp` (if given) gets
  // its stamp (see NextLayoutStamp), so elements laid out in it can tell it is still the same.
  const UiLayout& KeptRootLayout(uint64_t* stamp) const;

  // Enabled canvases, back to front: by sortingOrder, ties in the order they were enabled. The
  // view lasts until the next call or until a canvas is enabled or disabled.
  static std::span<const Ref<Canvas>> InDrawOrder();

  void OnEnable() override;
  void OnDisable() override;

  static void DeclareFields(Fields<Canvas>& f);

 private:
  // Everything the root layout follows.
  struct LayoutInputs {
    int width = 0, height = 0;
    float reservedBottom = 0.0f, reservedTop = 0.0f;
    glm::vec2 reference{0.0f};
    float match = 0.0f;
    bool operator==(const LayoutInputs&) const = default;
  };
  LayoutInputs CurrentInputs() const;
  float ScaleFor(const LayoutInputs& inputs) const;

  mutable LayoutInputs inputs_;
  mutable UiLayout root_;
  mutable uint64_t rootStamp_ = 0;  // 0 until the root layout is first worked out
};

}  // namespace squall
