#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"

namespace squall {

// The one definition of UI draw order, shared by drawing and hit testing: canvases back to front
// (Canvas::InDrawOrder), within a canvas depth first with a parent before its children and later
// siblings over earlier ones; only active objects and enabled graphics. A canvas nested in
// another is drawn in its own turn, not as part of its parent's tree.
class UiWalk {
 public:
  // Calls fn(Graphic&, const UiLayout&, float alpha, const Canvas&) for every drawn graphic,
  // back to front. `alpha` is the product of the fades of the panels above it. fn must not
  // change the hierarchy or enable or disable canvases.
  template <class Fn>
  static void Graphics(Fn&& fn) {
    for (const Ref<Canvas>& ref : Canvas::InDrawOrder()) {
      const Canvas* canvas = ref.get();
      if (canvas == nullptr || !canvas->isActiveAndEnabled()) continue;
      Visit(*canvas->gameObject(), canvas->RootLayout(), 1.0f, *canvas, fn, true);
    }
  }

 private:
  template <class Fn>
  static void Visit(const GameObject& object, const UiLayout& parent, float alpha,
                    const Canvas& canvas, Fn& fn, bool isCanvasRoot) {
    if (!object.activeInHierarchy()) return;
    UiLayout layout = parent;
    if (!isCanvasRoot) {
      if (object.GetComponent<Canvas>() != nullptr) return;
      if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
        layout = rt->LayoutIn(parent);
      }
    }
    if (const Animator* fade = object.GetComponent<Animator>();
        fade && fade->isActiveAndEnabled()) {
      alpha *= fade->alpha();
    }
    for (const auto& component : object.components()) {
      if (auto* graphic = dynamic_cast<Graphic*>(component.get());
          graphic != nullptr && graphic->enabled()) {
        fn(*graphic, static_cast<const UiLayout&>(layout), alpha, canvas);
      }
    }
    for (const Transform* child : object.transform()->children()) {
      Visit(*child->gameObject(), layout, alpha, canvas, fn, false);
    }
  }
};

}  // namespace squall
