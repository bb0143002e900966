/*
 * Checks an InputField by tapping, typing and pressing keys as a user would, then reading its
 * text, focus and the two events it raises. Input is queued and takes effect in a frame, and
 * typing counts only after a tap has focused the field. Value changes and finished edits are
 * recorded in separate lists, so tests can check the number and order of notifications as well as
 * the final text.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/input_field.h"
#include "ui_fixture.h"

namespace squall {
namespace {

using testing::Box;
using ::testing::ElementsAre;
using testing::Fill;
using testing::UiFixture;

// A name field as the menu has it: an image with the field, a text showing what was typed and
// a placeholder hint; a button-less image elsewhere to click away on.
struct FieldScene {
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  Image* box = ui.MakeImage("Name", canvas, Box({640, 360}, {400, 60}));
  Text* shown = ui.MakeText("Text", box->gameObject(), Fill());
  Text* hint = ui.MakeText("Placeholder", box->gameObject(), Fill());
  Image* elsewhere = ui.MakeImage("Elsewhere", canvas, Box({640, 100}, {400, 60}));
  // Has to come after box, shown and hint, which AddField reads. The two lists below are built
  // later still, so AddField may register listeners but must not set them off.
  InputField* field = AddField();
  std::vector<std::string> changes, ends;

  InputField* AddField() {
    InputField* f = box->gameObject()->AddComponent<InputField>();
    f->textComponent = shown;
    f->placeholder = hint;
    f->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    f->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
    return f;
  }
  void Focus() { ui.Tap({640, 360}); }
  void Type(const std::string& utf8) {
    Input::QueueText(utf8);
    ui.Frame();
  }
  // The frame runs while the key is down, so the field has handled the press before the release is
  // reported.
  void Press(const char* key) {
    Input::KeyEvent(key, true);
    ui.Frame();
    Input::KeyEvent(key, false);
  }
};

TEST(InputFieldTest, TypingRespectsTheCharacterLimitInCharacters) {
  struct Case {
    const char* name;
    int limit;
    std::string before, typed, expected;
  };
  // A limit of 0 means none. Five Cyrillic letters take ten bytes, so a limit in bytes would cut
  // the third letter in half. In the mixed case Я, a, € and 😀 take 2, 1, 3 and 4 bytes but count
  // as four characters. 0xFF never occurs in UTF-8, and 0xD0 at the end is a lead byte with
  // nothing after it.
  const std::vector<Case> cases = {
      {"Cyrillic cut at five letters, not five bytes", 5, "", "Александр", "Алекс"},
      {"no limit", 0, "", "Tornado Ваня", "Tornado Ваня"},
      {"limit reached part way", 3, "ab", "cd", "abc"},
      {"mixed scripts", 4, "Я", "a€😀zz", "Яa€😀"},
      {"control characters are dropped", 0, "", "a\tb\nc\r", "abc"},
      {"malformed bytes are dropped", 0, "", "x\xFFy\xD0", "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldScene s;
    s.field->characterLimit = c.limit;
    s.field->SetTextWithoutNotify(c.before);
    s.Focus();
    // Without focus the typed text would be ignored and the checks below would fail for the wrong
    // reason.
    ASSERT_TRUE(s.field->isFocused());
    s.Type(c.typed);
    EXPECT_EQ(s.field->text(), c.expected);
    EXPECT_EQ(s.shown->text, c.expected);
  }
}

TEST(InputFieldTest, EditingCyrillicNameEndsWithReturn) {
  FieldScene s;
  EXPECT_TRUE(s.hint->enabled());
  s.Type("ignored while not focused");
  EXPECT_EQ(s.field->text(), "");

  s.Focus();
  s.Type("Иван");
  EXPECT_FALSE(s.hint->enabled());
  s.Press("Backspace");
  EXPECT_EQ(s.field->text(), "Ива");
  s.Type("н!");
  s.Press("Return");
  EXPECT_FALSE(s.field->isFocused());
  // One entry for each batch of text or key press, not for each letter. The text typed before
  // focusing isn't held back and added later, or it would show up here.
  EXPECT_THAT(s.changes, ElementsAre("Иван", "Ива", "Иван!"));
  EXPECT_THAT(s.ends, ElementsAre("Иван!"));

  s.Type("more");  // no longer focused
  EXPECT_EQ(s.field->text(), "Иван!");
}

TEST(InputFieldTest, BackspaceToEmptyShowsThePlaceholderAgain) {
  FieldScene s;
  s.field->SetTextWithoutNotify("Ё");
  s.Focus();
  s.Press("Backspace");
  EXPECT_EQ(s.field->text(), "");
  EXPECT_TRUE(s.hint->enabled());
  s.Press("Backspace");  // nothing left to remove: no change reported
  // The list holds exactly one entry, the empty text; the starting text was set without a
  // notification.
  EXPECT_THAT(s.changes, ElementsAre(""));
}

TEST(InputFieldTest, PressingElsewhereEndsTheEdit) {
  FieldScene s;
  s.Focus();
  s.Type("Bob");
  // Elsewhere is a plain image with no handler, so the edit must end even though nothing else
  // takes the press.
  s.ui.Tap({640, 100});
  EXPECT_FALSE(s.field->isFocused());
  EXPECT_THAT(s.ends, ElementsAre("Bob"));
  s.ui.Tap({10, 10});  // on nothing at all: already ended, nothing more
  EXPECT_THAT(s.ends, ElementsAre("Bob"));
}

TEST(InputFieldTest, NotInteractableTakesNoFocus) {
  FieldScene s;
  s.field->interactable = false;
  s.Focus();
  EXPECT_FALSE(s.field->isFocused());
  s.Type("x");
  EXPECT_EQ(s.field->text(), "");
}

TEST(InputFieldTest, SetTextIsCutToTheLimitAndNotifiesOnlyOnChange) {
  FieldScene s;
  s.field->characterLimit = 3;
  s.field->SetText("Привет");
  EXPECT_EQ(s.field->text(), "При");
  // The new text is compared after cutting: "Прив" becomes "При", which is already there.
  s.field->SetText("Прив");  // cut to the same text: no change
  s.field->SetTextWithoutNotify("ab");
  EXPECT_THAT(s.changes, ElementsAre("При"));
  EXPECT_EQ(s.shown->text, "ab");
}

}  // namespace
}  // namespace squall
