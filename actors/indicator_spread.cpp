#include "actors/indicator_spread.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/geometric.hpp>

#include "actors/indicator.h"
#include "actors/small_sort.h"
#include "platform/device/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

// The frame the indicator pins arrows to (its edge margins).
constexpr float kSide = 10.0f;
constexpr float kBottom = 160.0f;

using Outline = IndicatorSpread::Outline;

void BuildOutline(const IndicatorSpread::Frame& f, float inset, float cut, Outline& out) {
  const float l = f.left + inset, r = std::max(l, f.right - inset);
  const float b = f.bottom + inset, t = std::max(b, f.top - inset);
  const float c = std::min({cut, (r - l) * 0.5f, (t - b) * 0.5f});
  out.assign({{l + c, b},
              {r - c, b},
              {r, b + c},
              {r, t - c},
              {r - c, t},
              {l + c, t},
              {l, t - c},
              {l, b + c}});
}

glm::vec2 SegmentEnd(const Outline& o, size_t i) {
  return o[(i + 1) % o.size()];
}

float Length(const Outline& o) {
  float total = 0.0f;
  for (size_t i = 0; i < o.size(); ++i) total += glm::length(SegmentEnd(o, i) - o[i]);
  return total;
}

// Distance along the outline to the point of it nearest `p`.
float Along(glm::vec2 p, const Outline& o) {
  float best = 1e30f, bestAlong = 0.0f, start = 0.0f;
  for (size_t i = 0; i < o.size(); ++i) {
    const glm::vec2 d = SegmentEnd(o, i) - o[i];
    const float len = glm::length(d);
    const float u = len > 0.0f ? std::clamp(glm::dot(p - o[i], d) / (len * len), 0.0f, 1.0f) : 0.0f;
    const float dist = glm::length(o[i] + d * u - p);
    if (dist < best) {
      best = dist;
      bestAlong = start + u * len;
    }
    start += len;
  }
  return bestAlong;
}

// The point `t` along the outline (any t: it wraps) and the outward normal there.
glm::vec2 PointAt(float t, const Outline& o, float total, glm::vec2& normal) {
  t = std::fmod(std::fmod(t, total) + total, total);
  for (size_t i = 0; i < o.size(); ++i) {
    const glm::vec2 d = SegmentEnd(o, i) - o[i];
    const float len = glm::length(d);
    if (len <= 0.0f) continue;
    // Counter-clockwise, so the right-hand side of the way is outside.
    normal = glm::vec2(d.y, -d.x) / len;
    if (t <= len || i + 1 == o.size()) return o[i] + d * std::min(t / len, 1.0f);
    t -= len;
  }
  normal = {0.0f, -1.0f};
  return o.front();
}

// Where a ray from `from` out along `normal` meets the frame.
glm::vec2 OutTo(glm::vec2 from, glm::vec2 normal, const IndicatorSpread::Frame& f) {
  float s = 1e30f;
  if (normal.x < -1e-4f) s = std::min(s, (from.x - f.left) / -normal.x);
  if (normal.x > 1e-4f) s = std::min(s, (f.right - from.x) / normal.x);
  if (normal.y < -1e-4f) s = std::min(s, (from.y - f.bottom) / -normal.y);
  if (normal.y > 1e-4f) s = std::min(s, (f.top - from.y) / normal.y);
  return s < 1e29f ? from + normal * std::max(s, 0.0f) : from;
}

// One pass over `t` in `order`: each run of neighbours closer than `gap` (runs laid out by an
// earlier pass count as joined, hence the slack) is laid out evenly around its middle. Says
// whether anything moved.
bool SpreadPass(std::vector<float>& t, const std::vector<size_t>& order, float gap) {
  const size_t n = t.size();
  const float joined = gap * 1.001f;
  bool moved = false;
  size_t first = 0;
  while (first < n) {
    size_t last = first;
    while (last + 1 < n && t[order[last + 1]] - t[order[last]] < joined) ++last;
    if (last > first) {
      const float middle = (t[order[first]] + t[order[last]]) * 0.5f;
      const float start = middle - gap * static_cast<float>(last - first) * 0.5f;
      for (size_t k = first; k <= last; ++k) {
        const float to = start + gap * static_cast<float>(k - first);
        moved = moved || std::abs(to - t[order[k]]) > gap * 1e-3f;
        t[order[k]] = to;
      }
    }
    first = last + 1;
  }
  return moved;
}

// Spreads the values `t` (positions along a closed way of length `total`) so that neighbours
// are `gap` apart; each crowded run is laid out evenly around the middle of where it stood.
// The way is cut open at its widest empty stretch, so a run round the way's start is seen too.
void SpreadRuns(std::vector<float>& t, std::vector<size_t>& order, float total, float gap) {
  const size_t n = t.size();
  order.resize(n);
  std::iota(order.begin(), order.end(), size_t{0});
  SmallStableSort(order.begin(), order.end(), [&](size_t a, size_t b) { return t[a] < t[b]; });
  size_t widest = 0;
  float widestGap = -1.0f;
  for (size_t k = 0; k < n; ++k) {
    const float next = k + 1 < n ? t[order[k + 1]] : t[order[0]] + total;
    if (next - t[order[k]] > widestGap) {
      widestGap = next - t[order[k]];
      widest = k;
    }
  }
  std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>((widest + 1) % n),
              order.end());
  const float cut = t[order[0]];
  for (float& v : t) v = v < cut ? v + total : v;
  // Laying a run out evenly can bring it up to its neighbour runs, so join and lay out again
  // until nothing moves; each further pass joins at least two runs, so n passes are enough.
  for (size_t pass = 0; pass < n && SpreadPass(t, order, gap); ++pass) {
  }
}

}  // namespace

void IndicatorSpread::DeclareFields(Fields<IndicatorSpread>& f) {
  f.Setting("gap", &IndicatorSpread::gap)
      .Setting("labelInset", &IndicatorSpread::labelInset)
      .Setting("topReserve", &IndicatorSpread::topReserve)
      .Setting("arrowHalf", &IndicatorSpread::arrowHalf)
      .Setting("keepBelow", &IndicatorSpread::keepBelow);
}

void IndicatorSpread::Spread(std::vector<glm::vec2>& arrows, std::vector<glm::vec2>& labels,
                             const Frame& frame, float inset, float gap, Scratch& scratch) {
  const size_t n = arrows.size();
  labels.resize(n);
  if (n == 0) return;
  // Corners cut as deep as the gap keep two labels either side of one apart on screen too.
  BuildOutline(frame, inset, gap, scratch.outline);
  const Outline& o = scratch.outline;
  const float total = Length(o);
  std::vector<float>& t = scratch.along;
  t.resize(n);
  for (size_t i = 0; i < n; ++i) t[i] = Along(arrows[i], o);
  if (n > 1 && total > 0.0f) SpreadRuns(t, scratch.order, total, gap);
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 normal{0.0f};
    labels[i] = total > 0.0f ? PointAt(t[i], o, total, normal) : o.front();
    arrows[i] = OutTo(labels[i], normal, frame);
  }
}

float IndicatorSpread::FrameTop(float screenHeight, float k) const {
  float top = screenHeight - topReserve * k;
  for (const Ref<RectTransform>& ref : keepBelow) {
    const RectTransform* rect = ref.get();
    if (rect == nullptr || !rect->gameObject()->activeInHierarchy()) continue;
    for (const glm::vec2& c : rect->GetScreenCorners()) top = std::min(top, c.y - arrowHalf * k);
  }
  return std::max(kBottom + 1.0f, top);
}

void IndicatorSpread::Update() {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float k = std::min(w, h) / Screen::kReferenceSide;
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
  const Frame frame{kSide, kBottom, w - kSide, FrameTop(h, k)};
  Spread(points_, labels_, frame, labelInset * k, gap * k, scratch_);
  for (size_t i = 0; i < shown_.size(); ++i) {
    shown_[i]->OffScreenSprite->rectTransform()->SetPosition({points_[i].x, points_[i].y, 0.0f});
    if (Text* label = shown_[i]->OffScreenLevel.get()) {
      label->rectTransform()->SetPosition({labels_[i].x, labels_[i].y, 0.0f});
    }
  }
}

}  // namespace squall
