/*
 * Runs one message on a countdown: Show fills the Text and starts the clock, Update winds it down,
 * and Apply derives scale and alpha from the time left. left_ above zero is the single sign that
 * something is showing.
 */
#include "match_ui/popup_text.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/ui/text.h"

namespace squall {

namespace {
constexpr float kPopScale = 1.6f;
constexpr size_t kLineAhead = 128;  // the longest popup line, so showing one never allocates
}  // namespace

void PopupText::DeclareFields(Fields<PopupText>& f) {
  f.Setting("popSeconds", &PopupText::popSeconds).Setting("fadeSeconds", &PopupText::fadeSeconds);
}

void PopupText::Awake() {
  if (Text* text = GetComponent<Text>()) {
    text->SetEnabled(false);
    text->text.reserve(kLineAhead);
  }
}

void PopupText::Show(const std::string& value, glm::vec4 color, float seconds) {
  Text* text = GetComponent<Text>();
  if (text == nullptr || seconds <= 0.0f) return;
  text->text = value;
  text->SetEnabled(true);
  color_ = color;
  length_ = seconds;
  left_ = seconds;
  // Applied at once, so the line has its large starting size before the next Update.
  Apply();
}

void PopupText::Update() {
  if (left_ <= 0.0f) return;
  left_ -= Time::deltaTime();
  if (left_ <= 0.0f) {
    Hide();
    return;
  }
  Apply();
}

void PopupText::Hide() {
  left_ = 0.0f;
  if (Text* text = GetComponent<Text>()) text->SetEnabled(false);
  // Undoes the pop, so the hidden object rests at scale 1.
  transform()->SetLocalScale(glm::vec3(1.0f));
}

void PopupText::Apply() {
  Text* text = GetComponent<Text>();
  if (text == nullptr) return;
  const float age = length_ - left_;
  // Lands from a larger size, then holds, then fades.
  const float pop = std::clamp(age / std::max(popSeconds, 1e-3f), 0.0f, 1.0f);
  // Eases out, fast at first: halfway through the pop the scale is 1.6 - 0.6 * 0.75 = 1.15.
  const float scale = kPopScale + (1.0f - kPopScale) * (1.0f - (1.0f - pop) * (1.0f - pop));
  transform()->SetLocalScale(glm::vec3(scale, scale, 1.0f));
  const float fade = std::clamp(left_ / std::max(fadeSeconds, 1e-3f), 0.0f, 1.0f);
  text->color = {color_.r, color_.g, color_.b, color_.a * fade};
}

}  // namespace squall
