#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;

// The ad test bench: `but0` asks for a full-screen ad, `but1` for a rewarded video with
// confirmation, `but2`, when set, for one without. Their rewards change nothing; rewardsGiven
// counts them so a report shows each reward ran once.
class Test : public Component {
 public:
  static void DeclareFields(Fields<Test>& f);

  Ref<Button> but0;
  Ref<Button> but1;
  Ref<Button> but2;
  int rewardsGiven = 0;

  void Start() override;
};

}  // namespace squall
