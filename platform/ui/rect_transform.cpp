#include "platform/ui/rect_transform.h"

#include <cmath>
#include <cstring>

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

template <class T>
bool SameBits(const T& a, const T& b) {
  using Words = std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>;
  static_assert(sizeof(T) % sizeof(uint32_t) == 0);
  Words x, y;  // copied, not cast: the browser build's library has no std::bit_cast
  std::memcpy(x.data(), &a, sizeof(T));
  std::memcpy(y.data(), &b, sizeof(T));
  uint32_t differ = 0;  // no early exit, no library call: a few words, mostly equal
  for (size_t i = 0; i < x.size(); ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

// The screen as the parent of an element on no canvas, kept while the screen keeps its size.
RectTransform::Kept ScreenLayout() {
  static UiLayout layout;
  static glm::ivec2 size{-1, -1};
  static uint64_t stamp = 0;
  const glm::ivec2 now{Screen::width(), Screen::height()};
  if (stamp == 0 || now != size) {
    layout = UiLayout{};
    layout.rect = {0.0f, 0.0f, static_cast<float>(now.x), static_cast<float>(now.y)};
    size = now;
    stamp = NextLayoutStamp();
  }
  return {&layout, stamp, false};
}

// The layout an object's parents give it: the nearest placement above it.
RectTransform::Kept ParentLayoutOf(const GameObject& object) {
  const Transform* parent = object.transform()->parent();
  return parent != nullptr ? RectTransform::KeptLayoutOf(*parent->gameObject()) : ScreenLayout();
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

RectTransform::Inputs RectTransform::CurrentInputs() const {
  return {anchorMin,
          anchorMax,
          pivot,
          anchoredPosition,
          sizeDelta,
          transform()->localRotation(),
          transform()->localScale()};
}

RectTransform::Kept RectTransform::KeptLayoutIn(const Kept& parent) const {
  // The UI asks for the same layouts many times a frame (every label checks the HUD's pieces,
  // the edge arrows read and move theirs): work one out again only when what it follows moved.
  const Inputs inputs = CurrentInputs();
  if (keptStamp_ == 0 || keptParentStamp_ != parent.stamp || !SameBits(inputs, keptInputs_)) {
    kept_ = LayoutIn(*parent.layout);
    keptInputs_ = inputs;
    keptParentStamp_ = parent.stamp;
    keptStamp_ = NextLayoutStamp();
  }
  return {&kept_, keptStamp_, parent.onCanvas};
}

RectTransform::Kept RectTransform::KeptLayoutOf(const GameObject& object) {
  if (const Canvas* c = object.GetComponent<Canvas>()) {
    Kept root{nullptr, 0, true};
    root.layout = &c->KeptRootLayout(&root.stamp);
    return root;
  }
  const Kept above = ParentLayoutOf(object);
  const RectTransform* own = object.GetComponent<RectTransform>();
  return own != nullptr ? own->KeptLayoutIn(above) : above;
}

bool RectTransform::LayoutOf(const GameObject& object, UiLayout& out) {
  const Kept kept = KeptLayoutOf(object);
  out = *kept.layout;
  return kept.onCanvas;
}

UiLayout RectTransform::Layout() const {
  return *KeptLayoutOf(*gameObject()).layout;
}

Rect RectTransform::rect() const {
  return KeptLayoutOf(*gameObject()).layout->rect;
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
  return KeptLayoutOf(*gameObject()).layout->ScreenCorners();
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

glm::vec3 RectTransform::position() const {
  return glm::vec3(KeptLayoutOf(*gameObject()).layout->ToScreen({0.0f, 0.0f}), 0.0f);
}

void RectTransform::SetPosition(glm::vec3 screenPixels) {
  if (GetComponent<Canvas>() != nullptr) return;  // a canvas always covers the screen
  const UiLayout& parent = *ParentLayoutOf(*gameObject()).layout;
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
