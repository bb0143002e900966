#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class GameManager;
class Stats;

// Tells prey from threats at a glance: each rival's name label, edge arrow and arrow label take
// the colour of its level against the player's (weaker, equal, stronger) and its label shows the
// level; the player's own label has a colour of its own. The arrow of a swallowed rival is
// hidden until it comes back.
class RivalLook : public Component {
 public:
  static void DeclareFields(Fields<RivalLook>& f);

  glm::vec4 weakerColor{0.45f, 1.0f, 0.45f, 1.0f};
  glm::vec4 equalColor{1.0f, 0.86f, 0.3f, 1.0f};
  glm::vec4 strongerColor{1.0f, 0.38f, 0.32f, 1.0f};
  glm::vec4 playerColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 playerOutline{0.05f, 0.25f, 0.6f, 0.9f};

  void Start() override;
  void Update() override;

  // The colour for a rival of level `rival` seen by a player of level `player`.
  glm::vec4 ColorFor(int rival, int player) const;

 private:
  struct Seen {
    const Stats* stats = nullptr;
    int lvl = 0;
    std::string label;  // the label text last written
    std::string level;  // the arrow label text last written
  };
  Seen& SeenFor(const Stats& stats);
  void StyleRival(Stats& rival, int playerLvl);

  Ref<GameManager> match_;
  std::vector<Seen> seen_;
};

}  // namespace squall
