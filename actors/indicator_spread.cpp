#include "actors/indicator_spread.h"

#include <algorithm>
#include <numeric>

#include <glm/geometric.hpp>

#include "actors/indicator.h"
#include "actors/small_sort.h"
#include "platform/device/screen.h"
#include "platform/scene/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

constexpr float kReferenceSide = 720.0f;
// The frame the indicator pins arrows to (its edge margins).
constexpr float kSide = 10.0f;
constexpr float kBottom = 160.0f;

// Distance along the outline, counter-clockwise from the lower-left corner.
float Along(glm::vec2 p, const IndicatorSpread::Frame& f) {
  const float w = f.right - f.left, h = f.top - f.bottom;
  const float dl = std::abs(p.x - f.left), dr = std::abs(p.x - f.right);
  const float db = std::abs(p.y - f.bottom), dt = std::abs(p.y - f.top);
  const float nearest = std::min({dl, dr, db, dt});
  if (nearest == db) return std::clamp(p.x - f.left, 0.0f, w);
  if (nearest == dr) return w + std::clamp(p.y - f.bottom, 0.0f, h);
  if (nearest == dt) return w + h + std::clamp(f.right - p.x, 0.0f, w);
  return 2.0f * w + h + std::clamp(f.top - p.y, 0.0f, h);
}

glm::vec2 PointAt(float t, const IndicatorSpread::Frame& f) {
  const float w = f.right - f.left, h = f.top - f.bottom;
  const float total = 2.0f * (w + h);
  t = std::fmod(std::fmod(t, total) + total, total);
  if (t < w) return {f.left + t, f.bottom};
  if (t < w + h) return {f.right, f.bottom + (t - w)};
  if (t < 2.0f * w + h) return {f.right - (t - w - h), f.top};
  return {f.left, f.top - (t - 2.0f * w - h)};
}

}  // namespace

void IndicatorSpread::DeclareFields(Fields<IndicatorSpread>& f) {
  f.Setting("gap", &IndicatorSpread::gap)
      .Setting("labelInset", &IndicatorSpread::labelInset)
      .Setting("topReserve", &IndicatorSpread::topReserve);
}

void IndicatorSpread::SpreadAlong(std::vector<glm::vec2>& points, const Frame& frame, float gap,
                                  std::vector<float>& t, std::vector<size_t>& order) {
  const size_t n = points.size();
  if (n < 2) return;
  t.resize(n);
  for (size_t i = 0; i < n; ++i) t[i] = Along(points[i], frame);
  order.resize(n);
  std::iota(order.begin(), order.end(), size_t{0});
  SmallStableSort(order.begin(), order.end(), [&](size_t a, size_t b) { return t[a] < t[b]; });
  // Each run of crowded arrows is laid out evenly around the middle of where it stood.
  size_t first = 0;
  while (first < n) {
    size_t last = first;
    while (last + 1 < n && t[order[last + 1]] - t[order[last]] < gap) ++last;
    if (last > first) {
      const float middle = (t[order[first]] + t[order[last]]) * 0.5f;
      const float start = middle - gap * static_cast<float>(last - first) * 0.5f;
      for (size_t k = first; k <= last; ++k) {
        t[order[k]] = start + gap * static_cast<float>(k - first);
      }
    }
    first = last + 1;
  }
  for (size_t i = 0; i < n; ++i) points[i] = PointAt(t[i], frame);
}

void IndicatorSpread::Update() {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float k = std::min(w, h) / kReferenceSide;
  shown_.clear();
  points_.clear();
  for (const Ref<Indicator>& ref : Indicator::Active()) {
    Indicator* indicator = ref.get();
    Image* arrow = indicator ? indicator->OffScreenSprite.get() : nullptr;
    Text* label = indicator ? indicator->OffScreenLevel.get() : nullptr;
    const bool shown = arrow != nullptr && arrow->enabled();
    if (label != nullptr) label->SetEnabled(shown);
    if (!shown) continue;
    shown_.push_back(indicator);
    points_.emplace_back(arrow->rectTransform()->position());
  }
  const Frame frame{kSide, kBottom, w - kSide, std::max(kBottom + 1.0f, h - topReserve * k)};
  SpreadAlong(points_, frame, gap * k, along_, order_);
  for (size_t i = 0; i < shown_.size(); ++i) {
    const glm::vec2 p = points_[i];
    shown_[i]->OffScreenSprite->rectTransform()->SetPosition({p.x, p.y, 0.0f});
    Text* label = shown_[i]->OffScreenLevel.get();
    if (label == nullptr) continue;
    // Straight in from the edge the arrow sits on (diagonally in a corner).
    const glm::vec2 inward{p.x <= frame.left + 1.0f    ? 1.0f
                           : p.x >= frame.right - 1.0f ? -1.0f
                                                       : 0.0f,
                           p.y <= frame.bottom + 1.0f ? 1.0f
                           : p.y >= frame.top - 1.0f  ? -1.0f
                                                      : 0.0f};
    const float length = glm::length(inward);
    const glm::vec2 at = p + (length > 0.0f ? inward / length : inward) * labelInset * k;
    label->rectTransform()->SetPosition({at.x, at.y, 0.0f});
  }
}

}  // namespace squall
