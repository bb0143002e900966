#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class GameObject;

// The settings panel's sound and music switches: a press flips the switch, saves it and applies
// it to the audio at once; each switch shows its "on" or its "off" mark as saved.
class SoundSwitches : public Component {
 public:
  static void DeclareFields(Fields<SoundSwitches>& f);

  Ref<Button> soundButton;
  Ref<GameObject> soundOnMark;
  Ref<GameObject> soundOffMark;
  Ref<Button> musicButton;
  Ref<GameObject> musicOnMark;
  Ref<GameObject> musicOffMark;

  void Start() override;
  // Puts each switch's marks in line with the saved switches.
  void Show();
};

}  // namespace squall
