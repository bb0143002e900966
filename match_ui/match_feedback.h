#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class CameraController;
class FloatingScore;
class GameManager;
class PopupText;
class RingBurst;
class ScreenFlash;
class Stats;
class Text;

// What a player feels of the match: a level-up bursts a ring from the tornado with a
// "LEVEL N" popup; every payout floats a "+N" from it; a kill flashes, shakes the camera and
// names the swallowed rival; a death flashes red, shakes harder and names the rival on the
// death panel. It listens to the match's events.
class MatchFeedback : public Component {
 public:
  static void DeclareFields(Fields<MatchFeedback>& f);

  Ref<PopupText> levelPopup;
  Ref<PopupText> killPopup;
  Ref<ScreenFlash> flash;
  Ref<FloatingScore> floaters;
  Ref<RingBurst> burst;
  Ref<Text> killerText;  // on the death panel: who swallowed the player

  glm::vec4 levelColor{1.0f, 0.85f, 0.3f, 1.0f};
  glm::vec4 killColor{0.45f, 1.0f, 0.5f, 1.0f};
  glm::vec4 deathColor{1.0f, 0.3f, 0.25f, 1.0f};

  void Start() override;
  void Update() override;

 private:
  // What the player had at the last look.
  struct Mine {
    int lvl = 0;
    float score = 0.0f;
    float need = 0.0f;
  };
  bool IsPlayer(const Stats& tornado) const;
  void Remember(const Stats& player);
  void Paid(const Stats& player);
  void LevelUp(const Stats& player);
  void Payout(const Stats& player, float gained);
  void Kill(const Stats& victim);
  void Death(const Stats& killer);

  Ref<GameManager> match_;
  Ref<CameraController> camera_;
  Mine mine_;
  // The captions in the device language, read once, and the line built from them, reused: a
  // kill or a level-up mid-match allocates nothing.
  std::string levelCaption_, killCaption_, deathCaption_;
  std::string line_;
};

}  // namespace squall
