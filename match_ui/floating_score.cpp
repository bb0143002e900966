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
constexpr float kMergeSeconds = 0.3f;
}

void FloatingScore::DeclareFields(Fields<FloatingScore>& f) {
  f.Setting("seconds", &FloatingScore::seconds)
      .Setting("risePixels", &FloatingScore::risePixels)
      .Setting("sidePixels", &FloatingScore::sidePixels);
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
    youngest->text->text = "+" + std::to_string(youngest->amount);
    return;
  }
  auto oldest =
      std::max_element(floaters_.begin(), floaters_.end(), [](const Floater& a, const Floater& b) {
        return (a.live ? a.age : 1e9f) < (b.live ? b.age : 1e9f);
      });
  Text* text = oldest->text.get();
  if (text == nullptr) return;
  text->text = "+" + std::to_string(amount);
  *oldest = {text, at, color, 0.0f, amount, true};
}

void FloatingScore::Update() {
  const Camera* camera = Camera::main();
  const float k = std::min(Screen::width(), Screen::height()) / 720.0f;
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
    text->rectTransform()->SetPosition({s.x + sidePixels * k, s.y + rise, 0.0f});
    text->color = {f.color.r, f.color.g, f.color.b, f.color.a * std::min(1.0f, 2.0f * (1.0f - t))};
  }
}

}  // namespace squall
