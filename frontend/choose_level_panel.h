#pragma once

#include <string>
#include <vector>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class ConnectingServer;

// The location choice: one button per location. A press shows the connecting screen, starts it
// toward that location's scene and hides the page the panel sits in.
class ChooseLevelPanel : public Component {
 public:
  // One location's button and the name of the scene it loads.
  struct LevelButton {
    Ref<Button> button;
    std::string locationName;
    static void DeclareRecord(RecordFields<LevelButton>& f);
  };

  static void DeclareFields(Fields<ChooseLevelPanel>& f);

  std::vector<LevelButton> buttons;
  Ref<ConnectingServer> connecting;

  void Start() override;
  // Binds each location button to its location; once, at the first frame.
  void ButtonAssign();

 private:
  void Choose(size_t index);
};

}  // namespace squall
