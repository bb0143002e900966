/*
 * Runs a one-line text entry: a click focuses it, and Update then applies each frame's typing
 * until the edit ends. Focus is held twice, in focused_ and in the EventSystem's selection, and
 * Update ends the edit once the two disagree. Text changes all pass through StoreLimited, which
 * cuts, stores and redisplays; its callers decide whether to raise onValueChanged.
 */
#include "platform/ui/input_field.h"

#include "platform/data/fields.h"
#include "platform/input/input.h"
#include "platform/text/utf8.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

// Needs a non-empty character. Only single bytes can match, so accented letters and other
// multi-byte characters pass.
bool IsControl(std::string_view character) {
  const auto c = static_cast<unsigned char>(character[0]);
  return character.size() == 1 && (c < 0x20 || c == 0x7F);
}

}  // namespace

void InputField::SetText(std::string text) {
  if (StoreLimited(std::move(text))) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  StoreLimited(std::move(text));
}

bool InputField::StoreLimited(std::string text) {
  if (characterLimit > 0) text.resize(Utf8Prefix(text, static_cast<size_t>(characterLimit)).size());
  // Compared after the cut: with a limit of 3 and "abc" stored, setting "abcd" counts as no
  // change.
  const bool changed = text != text_;
  text_ = std::move(text);
  RefreshDisplay();
  return changed;
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  EventSystem::SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  // After a press elsewhere the selection already belongs to another object, which must keep it.
  if (EventSystem::currentSelectedGameObject() == gameObject()) {
    EventSystem::SetSelectedGameObject(nullptr);
  }
  onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
  RefreshDisplay();
}

void InputField::OnDisable() {
  focused_ = false;
}

void InputField::OnPointerClick(const PointerEventData& /*eventData*/) {
  ActivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  // A press elsewhere moved the selection away: that ends the edit like Return does.
  if (EventSystem::currentSelectedGameObject() != gameObject() || !interactable) {
    DeactivateInputField();
    return;
  }
  if (ApplyTyping()) onValueChanged.Invoke(text_);
  if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) DeactivateInputField();
}

// Edits a copy and stores it once, so Backspace plus retyping the same letter in one frame reports
// no change. Backspace comes first, which frees a place under the limit for that frame's typing.
bool InputField::ApplyTyping() {
  std::string edited = text_;
  if (Input::GetKeyDown("Backspace")) Utf8PopBack(edited);
  const std::string& typed = Input::TextThisFrame();
  size_t length = Utf8Length(edited);
  for (size_t at = 0; at < typed.size();) {
    const size_t n = Utf8SequenceLength(typed, at);
    if (n == 0) {  // a malformed byte never enters the text
      ++at;
      continue;
    }
    const std::string_view character(typed.data() + at, n);
    at += n;
    if (IsControl(character)) continue;
    if (characterLimit > 0 && length >= static_cast<size_t>(characterLimit)) break;
    edited.append(character);
    ++length;
  }
  return StoreLimited(std::move(edited));
}

void InputField::RefreshDisplay() {
  // Either reference may be unset, and is then skipped.
  if (Text* shown = textComponent.get()) shown->text = text_;
  if (Text* hint = placeholder.get()) hint->SetEnabled(text_.empty());
}

void InputField::DeclareFields(Fields<InputField>& f) {
  f.Setting("interactable", &Selectable::interactable)
      .Property(
          "text", [](const InputField& i) { return i.text(); },
          [](InputField& i, const std::string& v) { i.SetTextWithoutNotify(v); })
      .Setting("characterLimit", &InputField::characterLimit)
      .Setting("textComponent", &InputField::textComponent)
      .Setting("placeholder", &InputField::placeholder)
      .Computed("isFocused", [](const InputField& i) { return i.isFocused(); });
}

}  // namespace squall
