#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Button;
class ConnectingServer;
class GameObject;
class Text;

// The match-complete panel: the local table ranking every tornado by props absorbed, filled when
// the match's ranking is ready (MatchEvents::rankingReady), and the continue button that replays
// the location through the connecting screen. The player's own row stands out and a line says the
// player's place ("2nd of 9").
class ComplitePanel : public Component {
 public:
  static void DeclareFields(Fields<ComplitePanel>& f);

  Ref<Button> continueButton;
  Ref<GameObject> parentPlayerStats;
  Ref<ConnectingServer> connecting;
  Ref<Text> placeText;  // optional
  glm::vec4 ownRowColor{1.0f, 0.8f, 0.25f, 0.45f};
  glm::vec4 ownNameColor{1.0f, 0.9f, 0.45f, 1.0f};
  static inline Ref<ComplitePanel> singleton;

  void Awake() override;
  void Start() override;
  // Adds the player's world rank to the place line once the service has answered.
  void Update() override;
  void SetLeader();

  // The place line for `place` (1 = first) among `count`, in the device language: "2nd of 9".
  static std::string PlaceLine(int place, int count);

 private:
  void ContinueButton();
  void PlayButton();
  void HighlightPlayer();

  std::string localPlace_;
  std::string worldRank_;
};

}  // namespace squall
