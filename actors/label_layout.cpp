#include "actors/label_layout.h"

#include <algorithm>
#include <cmath>

#include "actors/player_name_draw.h"
#include "platform/device/screen.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_mesh.h"

namespace squall {

namespace {

constexpr float kReferenceSide = 720.0f;
constexpr float kGlyphWidth = 0.58f;  // average advance of the label font, per pixel of size
constexpr float kLineHeight = 1.25f;
constexpr int kSpreadPasses = 12;

size_t CodePoints(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool Overlap(const LabelLayout::Box& a, const LabelLayout::Box& b, float& dy) {
  const glm::vec2 gap = glm::abs(a.centre - b.centre) - (a.size + b.size) * 0.5f;
  dy = -gap.y;
  return gap.x < 0.0f && gap.y < 0.0f;
}

void PushApart(std::vector<LabelLayout::Box>& boxes) {
  for (int pass = 0; pass < kSpreadPasses; ++pass) {
    bool moved = false;
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        float overlap = 0.0f;
        if (!Overlap(boxes[i], boxes[j], overlap)) continue;
        // The lower one goes down and the upper one up, half the overlap each (a tie keeps
        // the earlier label on top).
        const float half = overlap * 0.5f + 0.5f;
        const bool iAbove = boxes[i].centre.y >= boxes[j].centre.y;
        boxes[i].centre.y += iAbove ? half : -half;
        boxes[j].centre.y += iAbove ? -half : half;
        moved = true;
      }
    }
    if (!moved) return;
  }
}

void KeepInside(LabelLayout::Box& box, glm::vec2 screen, float side, float top) {
  const glm::vec2 half = box.size * 0.5f;
  const bool partlyOn = box.centre.x + half.x > 0.0f && box.centre.x - half.x < screen.x &&
                        box.centre.y + half.y > 0.0f && box.centre.y - half.y < screen.y;
  if (!partlyOn) return;  // its tornado is off screen: the edge arrow shows it instead
  box.centre.x =
      std::clamp(box.centre.x, side + half.x, std::max(side + half.x, screen.x - side - half.x));
  box.centre.y =
      std::clamp(box.centre.y, side + half.y, std::max(side + half.y, screen.y - top - half.y));
}

}  // namespace

void LabelLayout::DeclareFields(Fields<LabelLayout>& f) {
  f.Setting("fontPixels", &LabelLayout::fontPixels)
      .Setting("edgeMargin", &LabelLayout::edgeMargin)
      .Setting("topMargin", &LabelLayout::topMargin)
      .Setting("playerScale", &LabelLayout::playerScale);
}

void LabelLayout::Spread(std::vector<Box>& boxes, glm::vec2 screen, float side, float top) {
  PushApart(boxes);
  for (Box& box : boxes) KeepInside(box, screen, side, top);
  // Keeping boxes inside can stack them again at an edge; one more round settles that.
  PushApart(boxes);
}

void LabelLayout::Update() {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return;
  const glm::vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const float k = std::min(screen.x, screen.y) / kReferenceSide;
  boxes_.clear();
  anchors_.clear();
  labels_.clear();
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
    boxes_.push_back({{s.x, s.y},
                      {static_cast<float>(CodePoints(label->text)) * px * kGlyphWidth + px * 0.4f,
                       px * kLineHeight}});
  }
  Spread(boxes_, screen, edgeMargin * k, topMargin * k);
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i]->screenOffset = boxes_[i].centre - anchors_[i];
  }
}

}  // namespace squall
