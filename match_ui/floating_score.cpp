#include "match_ui/floating_score.h"

#include <algorithm>
#include <string>

#include "platform/device/screen.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace squall {

namespace {
// Gains closer together than this add up on one text: a sweep through a crowd of small props
// reads as one growing number, not a pile.
constexpr float kMergeSeconds = 0.6f;

// Built in place: GCC 12 at -O3 misreads "+" + a temporary as an overlapping copy.
std::string PlusText(int amount) {
  std::string text = "+";
  text.append(std::to_string(amount));
  return text;
}

}  // namespace

void FloatingScore::DeclareFields(Fields<FloatingScore>& f) {
  f.Setting("seconds", &FloatingScore::seconds)
      .Setting("risePixels", &FloatingScore::risePixels)
      .Setting("sidePixels", &FloatingScore::sidePixels)
      .Setting("gapPixels", &FloatingScore::gapPixels);
}

void FloatingScore::Start() {
  for (int i = 0; i < transform()->childCount(); ++i) {
    if (Text* text = transform()->GetChild(i)->GetComponent<Text>()) {
      text->SetEnabled(false);
      floaters_.push_back({text, {}, {}, 0.0f, 0, false});
    }
  }
}

void FloatingScore::Spawn(int amount, glm::vec3 at, glm::vec4 color) {
  if (floaters_.empty()) return;
  auto youngest =
      std::min_element(floaters_.begin(), floaters_.end(), [](const Floater& a, const Floater& b) {
        return (a.live ? a.age : 1e9f) < (b.live ? b.age : 1e9f);
      });
  if (youngest->live && youngest->age < kMergeSeconds && youngest->text) {
    youngest->amount += amount;
    youngest->text->text = PlusText(youngest->amount);
    return;
  }
  auto oldest =
      std::max_element(floaters_.begin(), floaters_.end(), [](const Floater& a, const Floater& b) {
        return (a.live ? a.age : 1e9f) < (b.live ? b.age : 1e9f);
      });
  Text* text = oldest->text.get();
  if (text == nullptr) return;
  text->text = PlusText(amount);
  *oldest = {text, at, color, 0.0f, amount, true};
}

void FloatingScore::Update() {
  const Camera* camera = Camera::main();
  const float k = std::min(Screen::width(), Screen::height()) / 720.0f;
  placed_.clear();
  for (Floater& f : floaters_) {
    Text* text = f.text.get();
    if (!f.live || text == nullptr) continue;
    f.age += Time::deltaTime();
    const glm::vec3 s = camera != nullptr ? camera->WorldToScreenPoint(f.at) : glm::vec3(-1.0f);
    if (f.age >= seconds || s.z <= 0.0f) {
      f.live = false;
      text->SetEnabled(false);
      continue;
    }
    const float t = f.age / seconds;
    text->SetEnabled(true);
    // Rises fast, then slows; fades over its second half.
    const float rise = risePixels * k * (1.0f - (1.0f - t) * (1.0f - t));
    placed_.push_back({&f, {s.x + sidePixels * k, s.y + rise}});
    text->color = {f.color.r, f.color.g, f.color.b, f.color.a * std::min(1.0f, 2.0f * (1.0f - t))};
  }
  Stack(placed_, gapPixels * k);
  for (const Placed& p : placed_) {
    p.floater->text->rectTransform()->SetPosition({p.at.x, p.at.y, 0.0f});
  }
}

void FloatingScore::Stack(std::vector<Placed>& placed, float gap) {
  // Youngest first: each older text keeps at least a line above the one after it.
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.floater->age < b.floater->age; });
  for (size_t i = 1; i < placed.size(); ++i) {
    placed[i].at.y = std::max(placed[i].at.y, placed[i - 1].at.y + gap);
  }
}

}  // namespace squall
