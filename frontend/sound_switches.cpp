/*
 * Drives the sound and music switches from one table, so both share the same code. Start connects
 * the buttons and draws the marks; a press sets the opposite of the current setting and draws
 * again. No on/off state is kept here: Show asks SoundSettings each time.
 */
#include "frontend/sound_switches.h"

#include "core/sound_settings.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline

namespace squall {

namespace {

// Pointers to members and functions let a row describe a switch without naming a particular panel.
struct Switch {
  Ref<Button> SoundSwitches::*button;
  Ref<GameObject> SoundSwitches::*onMark;
  Ref<GameObject> SoundSwitches::*offMark;
  bool (*get)();
  void (*set)(bool);
};

const Switch kSwitches[] = {
    {&SoundSwitches::soundButton, &SoundSwitches::soundOnMark, &SoundSwitches::soundOffMark,
     &SoundSettings::SoundOn, &SoundSettings::SetSoundOn},
    {&SoundSwitches::musicButton, &SoundSwitches::musicOnMark, &SoundSwitches::musicOffMark,
     &SoundSettings::MusicOn, &SoundSettings::SetMusicOn},
};

void ShowMark(const Ref<GameObject>& mark, bool shown) {
  // SetActive is called only on a real change.
  if (mark && mark->activeSelf() != shown) mark->SetActive(shown);
}

}  // namespace

void SoundSwitches::DeclareFields(Fields<SoundSwitches>& f) {
  f.Setting("soundButton", &SoundSwitches::soundButton)
      .Setting("soundOnMark", &SoundSwitches::soundOnMark)
      .Setting("soundOffMark", &SoundSwitches::soundOffMark)
      .Setting("musicButton", &SoundSwitches::musicButton)
      .Setting("musicOnMark", &SoundSwitches::musicOnMark)
      .Setting("musicOffMark", &SoundSwitches::musicOffMark);
}

void SoundSwitches::Start() {
  for (const Switch& s : kSwitches) {
    Button* button = (this->*s.button).get();
    // A switch without a button cannot be pressed, but its marks are still drawn by Show below.
    if (!button) continue;
    // Keeping a reference to the row is fine because the table is static and outlives the loop.
    button->onClick.AddListener([this, &s] {
      s.set(!s.get());
      Show();
    });
  }
  Show();
}

void SoundSwitches::Show() {
  for (const Switch& s : kSwitches) {
    const bool on = s.get();
    ShowMark(this->*s.onMark, on);
    ShowMark(this->*s.offMark, !on);
  }
}

}  // namespace squall
