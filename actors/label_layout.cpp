#include "actors/label_layout.h"

#include <algorithm>
#include <cmath>

#include "actors/player_name_draw.h"
#include "actors/small_sort.h"
#include "platform/device/screen.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/text/utf8.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_mesh.h"

namespace squall {

namespace {

constexpr float kGlyphWidth = 0.58f;  // average advance of the label font, per pixel of size
constexpr float kLineHeight = 1.25f;

// Storage for the order of a spread, kept so that a steady frame allocates nothing.
std::vector<size_t>& Scratch() {
  static std::vector<size_t> order;
  return order;
}

bool Overlap(const LabelLayout::Box& a, const LabelLayout::Box& b) {
  const glm::vec2 gap = glm::abs(a.centre - b.centre) - (a.size + b.size) * 0.5f;
  return gap.x < 0.0f && gap.y < 0.0f;
}

bool PartlyOn(const LabelLayout::Box& box, glm::vec2 screen) {
  const glm::vec2 half = box.size * 0.5f;
  return box.centre.x + half.x > 0.0f && box.centre.x - half.x < screen.x &&
         box.centre.y + half.y > 0.0f && box.centre.y - half.y < screen.y;
}

void KeepInside(LabelLayout::Box& box, glm::vec2 screen, float side, float top) {
  const glm::vec2 half = box.size * 0.5f;
  box.centre.x =
      std::clamp(box.centre.x, side + half.x, std::max(side + half.x, screen.x - side - half.x));
  box.centre.y =
      std::clamp(box.centre.y, side + half.y, std::max(side + half.y, screen.y - top - half.y));
}

// Places the boxes in `order` one by one, each moved the way `down` says (down or up) until it
// is clear of every box placed before it.
void Sweep(std::vector<LabelLayout::Box>& boxes, std::vector<size_t>& order, bool down) {
  SmallStableSort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return down ? boxes[a].centre.y > boxes[b].centre.y : boxes[a].centre.y < boxes[b].centre.y;
  });
  for (size_t k = 1; k < order.size(); ++k) {
    LabelLayout::Box& box = boxes[order[k]];
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t j = 0; j < k; ++j) {
        const LabelLayout::Box& placed = boxes[order[j]];
        if (!Overlap(box, placed)) continue;
        const float clear = (box.size.y + placed.size.y) * 0.5f + 0.5f;
        box.centre.y = placed.centre.y + (down ? -clear : clear);
        moved = true;
      }
    }
  }
}

}  // namespace

void LabelLayout::DeclareFields(Fields<LabelLayout>& f) {
  f.Setting("fontPixels", &LabelLayout::fontPixels)
      .Setting("edgeMargin", &LabelLayout::edgeMargin)
      .Setting("topMargin", &LabelLayout::topMargin)
      .Setting("playerScale", &LabelLayout::playerScale)
      .Setting("keepClearOf", &LabelLayout::keepClearOf)
      .Setting("funnelHeight", &LabelLayout::funnelHeight)
      .Setting("funnelRiseSeconds", &LabelLayout::funnelRiseSeconds);
}

float LabelLayout::FunnelGrown(const Transform& tornado) const {
  const ParticleSystem* funnel = tornado.gameObject()->GetComponent<ParticleSystem>();
  if (funnel == nullptr || funnelRiseSeconds <= 0.0f) return 1.0f;
  // A funnel (re)started a moment ago has not climbed yet: its oldest particle says how far up
  // it has come.
  double oldest = funnel->Clock();
  for (const ParticleBirth& birth : funnel->Births()) {
    oldest = std::min(oldest, birth.bornAt);
    if (funnel->Clock() - oldest >= funnelRiseSeconds) return 1.0f;  // grown: no need to look on
  }
  const float age = static_cast<float>(funnel->Clock() - oldest);
  return std::clamp(age / funnelRiseSeconds, 0.0f, 1.0f);
}

float LabelLayout::FunnelTop(const Camera& camera, const PlayerNameDraw& follow) const {
  if (!follow.target) return -1e9f;
  const Transform& tornado = *follow.target;
  const glm::vec3 top =
      tornado.position() +
      glm::vec3(0.0f, funnelHeight * tornado.localScale().y * FunnelGrown(tornado), 0.0f);
  const glm::vec3 s = camera.WorldToScreenPoint(top);
  return s.z > 0.0f ? s.y : -1e9f;
}

void LabelLayout::GatherShown() {
  shown_.clear();
  shown_.reserve(keepClearOf.size());  // once: a piece shown later needs no new room
  for (const Ref<RectTransform>& ref : keepClearOf) {
    const RectTransform* rect = ref.get();
    if (rect == nullptr || !rect->gameObject()->activeInHierarchy()) continue;
    const Graphic* graphic = rect->GetComponent<Graphic>();
    if (graphic != nullptr && !graphic->enabled()) continue;
    const auto corners = rect->GetScreenCorners();
    Shown box{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
      box.low = glm::min(box.low, c);
      box.high = glm::max(box.high, c);
    }
    shown_.push_back(box);
  }
}

void LabelLayout::KeepBelowShown(Box& box) const {
  const glm::vec2 half = box.size * 0.5f;
  for (const Shown& s : shown_) {
    const bool covers = box.centre.x + half.x > s.low.x && box.centre.x - half.x < s.high.x &&
                        box.centre.y + half.y > s.low.y && box.centre.y - half.y < s.high.y;
    if (covers) box.centre.y = s.low.y - half.y - 0.5f;
  }
}

void LabelLayout::Spread(std::vector<Box>& boxes, glm::vec2 screen, float side, float top) {
  // Labels of tornadoes off screen are left alone: the edge arrows stand for them.
  std::vector<size_t>& order = Scratch();
  order.clear();
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!PartlyOn(boxes[i], screen)) continue;
    KeepInside(boxes[i], screen, side, top);
    order.push_back(i);
  }
  // A stack is laid out downward from its top label; one pushed past the bottom edge sends the
  // stack back up from there.
  Sweep(boxes, order, true);
  bool below = false;
  for (size_t i : order) {
    if (boxes[i].centre.y - boxes[i].size.y * 0.5f < side) {
      boxes[i].centre.y = side + boxes[i].size.y * 0.5f;
      below = true;
    }
  }
  if (below) Sweep(boxes, order, false);
}

void LabelLayout::Update() {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return;
  const glm::vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const float k = std::min(screen.x, screen.y) / Screen::kReferenceSide;
  const float top = topMargin * k;
  boxes_.clear();
  anchors_.clear();
  labels_.clear();
  GatherShown();
  for (const Ref<TextMesh>& ref : TextMesh::Active()) {
    TextMesh* label = ref.get();
    const PlayerNameDraw* follow = label ? label->GetComponent<PlayerNameDraw>() : nullptr;
    if (follow == nullptr) continue;
    label->screenOffset = glm::vec2(0.0f);
    const glm::vec3 s = camera->WorldToScreenPoint(label->transform()->position());
    if (s.z <= 0.0f || label->text.empty()) continue;
    // On screen every label keeps its size whatever the zoom; the player's own stands out.
    const bool own = follow->target && follow->target->gameObject()->CompareTag("Player");
    label->pixelSize = std::round(fontPixels * k * (own ? playerScale : 1.0f));
    const float px = label->pixelSize;
    labels_.push_back(label);
    anchors_.emplace_back(s.x, s.y);
    // Lifted over its funnel, but never off the top: a label that would leave the screen that
    // way stays under the HUD row.
    const float ceiling = screen.y - top - px * kLineHeight * 0.5f;
    const float y = std::max(s.y, std::min(FunnelTop(*camera, *follow) + px * 0.5f, ceiling));
    Box box{{s.x, y},
            {static_cast<float>(Utf8Length(label->text)) * px * kGlyphWidth + px * 0.4f,
             px * kLineHeight}};
    KeepBelowShown(box);
    boxes_.push_back(box);
  }
  Spread(boxes_, screen, edgeMargin * k, top);
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i]->screenOffset = boxes_[i].centre - anchors_[i];
  }
}

}  // namespace squall
