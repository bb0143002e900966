/*
 * Each frame either puts every listed pop-up away, because a panel of hideWhile is shown, or lays
 * the showing ones out again from scratch. Update measures each showing pop-up, gathers the screen
 * boxes of the shown obstacles, lets Stack turn the sizes into places and then moves the
 * transforms. boxes_ and shown_ are filled together, so an index means the same pop-up in both.
 * All of it works in screen pixels with y growing upward.
 */
#include "match_ui/popup_layout.h"

#include <algorithm>

#include "match_ui/popup_text.h"
#include "platform/device/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/text/utf8.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

constexpr float kGlyphWidth = 0.6f;  // average advance of the HUD font, per unit of its size
constexpr float kLineHeight = 1.25f;

// The comparisons are strict, so boxes exactly `gap` apart don't touch: with a gap of 10, a top at
// 90 is clear of a bottom at 100.
bool Touch(const PopupLayout::Box& a, const PopupLayout::Box& b, float gap) {
  return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap &&
         b.min.y < a.max.y + gap;
}

// Takes the extremes of all four corners, so a rotated rectangle gets the upright box that
// encloses it.
PopupLayout::Box Bounds(const RectTransform& rect) {
  const auto corners = rect.GetScreenCorners();
  PopupLayout::Box box{corners[0], corners[0]};
  for (const glm::vec2& c : corners) {
    box.min = glm::min(box.min, c);
    box.max = glm::max(box.max, c);
  }
  return box;
}

// Shown: active, and its picture or text (when it has one) drawn.
bool Shown(const RectTransform& rect) {
  if (!rect.gameObject()->activeInHierarchy()) return false;
  const Graphic* graphic = rect.GetComponent<Graphic>();
  return graphic == nullptr || graphic->enabled();
}

// The pop-up's line at its resting size (not grown by its pop-in), in pixels.
glm::vec2 LineSize(const RectTransform& rect, const Text& text) {
  const auto c = rect.GetScreenCorners();
  // The screen corners include the current scale, so it is divided out again: a 400-unit line
  // popped to 1.6 and spanning 640 pixels gives 640 / (400 * 1.6) = 1 pixel per unit.
  const float width = rect.rect().width * std::max(rect.transform()->localScale().x, 1e-3f);
  const float perUnit = width > 0.0f ? std::abs(c[3].x - c[0].x) / width : 1.0f;
  const float size = static_cast<float>(text.fontSize);
  // An estimate from the character count: 8 characters at size 50 make 8 * 50 * 0.6 + 20 = 260
  // units, capped below at the rectangle's own width.
  const float line = static_cast<float>(Utf8Length(text.text)) * size * kGlyphWidth + size * 0.4f;
  return glm::vec2(std::min(line, rect.rect().width), size * kLineHeight) * perUnit;
}

}  // namespace

void PopupLayout::DeclareFields(Fields<PopupLayout>& f) {
  f.Setting("popups", &PopupLayout::popups)
      .Setting("keepClearOf", &PopupLayout::keepClearOf)
      .Setting("hideWhile", &PopupLayout::hideWhile)
      .Setting("gapPixels", &PopupLayout::gapPixels);
}

void PopupLayout::Stack(std::vector<Box>& popups, const std::vector<Box>& obstacles, float middle,
                        float top, float bottom, float gap) {
  float y = top;
  for (Box& p : popups) {
    const glm::vec2 size = p.max - p.min;
    auto at = [&](float upper) {
      return Box{{middle - size.x * 0.5f, upper - size.y}, {middle + size.x * 0.5f, upper}};
    };
    float upper = y;
    // Moving below one obstacle can run into another already passed, so the list is gone through
    // again until a whole pass moves nothing. The obstacles may therefore come in any order.
    for (bool moved = true; moved;) {
      moved = false;
      for (const Box& o : obstacles) {
        if (!Touch(at(upper), o, gap)) continue;
        upper = o.min.y - gap;
        moved = true;
      }
    }
    // No clear place above `bottom`: go back to where this pop-up started, which is `top` for the
    // first and just under the previous one for the rest.
    if (upper - size.y < bottom) upper = y;
    p = at(upper);
    y = p.min.y - gap;
  }
}

void PopupLayout::Update() {
  const glm::vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const float gap = gapPixels * std::min(screen.x, screen.y) / Screen::kReferenceSide;
  boxes_.clear();
  shown_.clear();
  for (const Ref<RectTransform>& ref : hideWhile) {
    const RectTransform* panel = ref.get();
    if (panel == nullptr || !Shown(*panel)) continue;
    for (const Ref<PopupText>& popup : popups) {
      if (PopupText* p = popup.get(); p != nullptr && p->Showing()) p->Hide();
    }
    return;
  }
  for (const Ref<PopupText>& ref : popups) {
    const PopupText* popup = ref.get();
    const Text* text = popup ? popup->GetComponent<Text>() : nullptr;
    RectTransform* rect = popup ? popup->GetComponent<RectTransform>() : nullptr;
    if (text == nullptr || rect == nullptr || !popup->Showing()) continue;
    // Only the size matters here; Stack overwrites both corners with the final place.
    boxes_.push_back({{0.0f, 0.0f}, LineSize(*rect, *text)});
    shown_.push_back(rect);
  }
  if (shown_.empty()) return;
  obstacles_.clear();
  for (const Ref<RectTransform>& ref : keepClearOf) {
    const RectTransform* rect = ref.get();
    if (rect != nullptr && Shown(*rect)) obstacles_.push_back(Bounds(*rect));
  }
  // With a gap of 20 on a 1280-pixel-high screen the column starts at 1260. A 60-pixel line over
  // an obstacle reaching down to 1180 drops to 1160, and the next line starts at 1080.
  Stack(boxes_, obstacles_, screen.x * 0.5f, screen.y - gap, 0.0f, gap);
  for (size_t i = 0; i < shown_.size(); ++i) {
    const glm::vec2 centre = (boxes_[i].min + boxes_[i].max) * 0.5f;
    shown_[i]->SetPosition({centre.x, centre.y, 0.0f});
  }
}

}  // namespace squall
