#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class GameManager;
class Image;
class Text;

// The score toward the next level as a filling bar, with the player's level beside it. The
// number read-out of the HUD stays as it is; this only adds the bar and the level.
class ScoreBar : public Component {
 public:
  static void DeclareFields(Fields<ScoreBar>& f);

  Ref<Image> fill;        // a horizontally filled image
  Ref<Text> levelText;    // "LV 3"
  float fillRate = 6.0f;  // how fast the bar catches up, per second

  void Start() override;
  void Update() override;

  // 0…1 of the way to the next level; a full bar at the level cap.
  static float Progress(float score, float needScore, int lvl, int maxLvl);

 private:
  Ref<GameManager> match_;
  int shownLvl_ = 0;
  float shown_ = 0.0f;
};

}  // namespace squall
