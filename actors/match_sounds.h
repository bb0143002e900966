#pragma once

#include <string>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class PlayerController;

// The match's sound: the location's music loop from the first frame, and the player's
// moments as effects — a prop caught and paid out, a level-up, a rival swallowed, being
// swallowed, each second of the death countdown. It watches the player's tornado frame by frame
// rather than being told, so the match's rules carry no sound code.
class MatchSounds : public Component {
 public:
  static void DeclareFields(Fields<MatchSounds>& f);

  std::string music = "arena";  // the loop: "arena", "town", "farm" or "harbour"
  Ref<PlayerController> player;

  void Start() override;
  void Update() override;

 private:
  struct Seen {
    int held = 0;  // props in the tornado's holder
    int paid = 0;
    int lvl = 1;
    int kills = 0;
    bool dead = false;
    int countdown = 0;
  };
  Seen Look() const;

  Seen seen_;
};

}  // namespace squall
