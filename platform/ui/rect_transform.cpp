#include "platform/ui/rect_transform.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/data/fields.h"
#include "platform/device/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"

namespace squall {

namespace {

// Local placement of an element: pivot offset, then rotation about z, then scale (x, y).
glm::mat3 PlacementMatrix(glm::vec2 offset, const Transform& t) {
  // The angle of the rotated x axis: exact for the z-only rotations UI uses, and a sensible
  // projection of anything else onto the screen plane.
  const glm::vec3 xAxis = t.localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  const float angle = std::atan2(xAxis.y, xAxis.x);
  const float c = std::cos(angle), s = std::sin(angle);
  const glm::vec3 scale = t.localScale();
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
  m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
  m[2] = glm::vec3(offset, 1.0f);
  return m;
}

UiLayout ScreenLayout() {
  UiLayout layout;
  layout.rect = {0.0f, 0.0f, static_cast<float>(Screen::width()),
                 static_cast<float>(Screen::height())};
  return layout;
}

// The rect an object's parents give it: the nearest placement above it.
bool ParentLayoutOf(const GameObject& object, UiLayout& out) {
  out = ScreenLayout();
  const Transform* parent = object.transform()->parent();
  return parent != nullptr && RectTransform::LayoutOf(*parent->gameObject(), out);
}

}  // namespace

glm::vec2 RectTransform::PivotAnchorIn(const Rect& parentRect) const {
  const glm::vec2 lo = parentRect.min() + anchorMin * parentRect.size();
  const glm::vec2 hi = parentRect.min() + anchorMax * parentRect.size();
  return lo + (hi - lo) * pivot;
}

UiLayout RectTransform::LayoutIn(const UiLayout& parent) const {
  const glm::vec2 size = (anchorMax - anchorMin) * parent.rect.size() + sizeDelta;
  UiLayout layout;
  layout.scaleFactor = parent.scaleFactor;
  layout.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  layout.toScreen = parent.toScreen *
                    PlacementMatrix(PivotAnchorIn(parent.rect) + anchoredPosition, *transform());
  return layout;
}

bool RectTransform::LayoutOf(const GameObject& object, UiLayout& out) {
  if (const Canvas* c = object.GetComponent<Canvas>()) {
    out = c->RootLayout();
    return true;
  }
  UiLayout above;
  const bool onCanvas = ParentLayoutOf(object, above);
  const RectTransform* own = object.GetComponent<RectTransform>();
  out = own != nullptr ? own->LayoutIn(above) : above;
  return onCanvas;
}

UiLayout RectTransform::Layout() const {
  UiLayout layout;
  LayoutOf(*gameObject(), layout);
  return layout;
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

glm::vec3 RectTransform::position() const {
  return glm::vec3(Layout().ToScreen({0.0f, 0.0f}), 0.0f);
}

void RectTransform::SetPosition(glm::vec3 screenPixels) {
  if (GetComponent<Canvas>() != nullptr) return;  // a canvas always covers the screen
  UiLayout parent;
  ParentLayoutOf(*gameObject(), parent);
  glm::vec2 inParent;
  if (!parent.ToLocal(glm::vec2(screenPixels), inParent)) return;
  anchoredPosition = inParent - PivotAnchorIn(parent.rect);
}

void RectTransform::DeclareFields(Fields<RectTransform>& f) {
  f.Setting("anchorMin", &RectTransform::anchorMin)
      .Setting("anchorMax", &RectTransform::anchorMax)
      .Setting("pivot", &RectTransform::pivot)
      .Setting("anchoredPosition", &RectTransform::anchoredPosition)
      .Setting("sizeDelta", &RectTransform::sizeDelta)
      .Computed("rect",
                [](const RectTransform& r) {
                  const Rect rect = r.rect();
                  return glm::vec4(rect.x, rect.y, rect.width, rect.height);
                })
      .Computed("position", [](const RectTransform& r) { return r.position(); });
}

}  // namespace squall
