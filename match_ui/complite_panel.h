#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class ConnectingServer;
class GameObject;

// The match-complete panel: the local table ranking every tornado by props absorbed, filled when
// the match's ranking is ready (MatchEvents::rankingReady), and the continue button that replays
// the location through the connecting screen.
class ComplitePanel : public Component {
 public:
  static void DeclareFields(Fields<ComplitePanel>& f);

  Ref<Button> continueButton;
  Ref<GameObject> parentPlayerStats;
  Ref<ConnectingServer> connecting;
  static inline Ref<ComplitePanel> singleton;

  void Awake() override;
  void Start() override;
  void SetLeader();

 private:
  void ContinueButton();
  void PlayButton();
};

}  // namespace squall
