#pragma once

#include <string>

#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/selectable.h"

namespace squall {

template <class T>
class Fields;
class Text;

// A one-line text entry. A click focuses it; while focused it takes the text typed this frame
// (Input::TextThisFrame), Backspace removes the last character, and Return ends the edit, as
// does a press anywhere else. characterLimit counts characters, not bytes (0 = no limit).
// textComponent shows the text; placeholder is shown only while the text is empty.
class InputField : public Selectable {
 public:
  int characterLimit = 0;
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  Event<const std::string&> onValueChanged;  // after each frame's edits, and on SetText
  Event<const std::string&> onEndEdit;       // when focus ends

  const std::string& text() const { return text_; }
  // Sets the text (cut to the character limit); raises onValueChanged when it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit: onEndEdit with the text. Nothing happens when not focused.
  void DeactivateInputField();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerClick(const PointerEventData& eventData) override;

  static void DeclareFields(Fields<InputField>& f);

 private:
  bool ApplyTyping();
  bool StoreLimited(std::string text);
  void RefreshDisplay();

  std::string text_;
  bool focused_ = false;
};

}  // namespace squall
