/*
 * Turns each configured button into a choice of location. Start binds the buttons through
 * ButtonAssign, and a press goes to Choose, which hands the location's scene name to the
 * connecting screen and hides the parent page.
 */
#include "frontend/choose_level_panel.h"

#include "frontend/connecting_server.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline

namespace squall {

void ChooseLevelPanel::LevelButton::DeclareRecord(RecordFields<LevelButton>& f) {
  f.Field("button", &LevelButton::button).Field("locationName", &LevelButton::locationName);
}

void ChooseLevelPanel::DeclareFields(Fields<ChooseLevelPanel>& f) {
  f.Setting("buttons", &ChooseLevelPanel::buttons)
      .Setting("connecting", &ChooseLevelPanel::connecting);
}

void ChooseLevelPanel::Start() {
  ButtonAssign();
}

void ChooseLevelPanel::ButtonAssign() {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (Button* button = buttons[i].button.get()) {
      // The index is captured by value and the name is looked up only at the press, so entries
      // must not be removed or reordered after binding.
      Listen(button->onClick, [this, i] { Choose(i); });
    }
  }
}

// The connecting screen lies outside the page hidden here, so it keeps running.
void ChooseLevelPanel::Choose(size_t index) {
  if (connecting) {
    connecting->gameObject()->SetActive(true);
    connecting->StartTimer(buttons[index].locationName);
  }
  if (Transform* page = transform()->parent()) page->gameObject()->SetActive(false);
}

}  // namespace squall
