#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_mesh.h"

namespace squall {

class Collider;
class GameObject;

// What a tornado is to the match.
enum class TornadoKind { Bare, Player, Bot };

// What every tornado is: level, score toward the next level, absorbed props, kills, the dead
// flag, a name and its label; the absorption scan once per frame after drawing; the level-up.
// The player's PlayerController and the bots' EnemyTornadoController derive from it.
class Stats : public Component {
 public:
  // Declares the fields every tornado shares; subclasses call it from their own DeclareFields.
  template <class T>
  static void DeclareStatsFields(Fields<T>& f);

  float playerDieDistance = 1.0f;
  int lvl = 1;
  bool isDead = false;
  Ref<TextMesh> playerNameText;
  Ref<NavMeshAgent> agent;
  int countItems = 0;
  std::string playerName;

  float Score() const { return score; }
  // Stores the score, then runs the level-up check.
  void SetScore(float value);

  // The player's tornado and the bots say so; a bare Stats stands in for a tornado of no kind.
  virtual TornadoKind Kind() const { return TornadoKind::Bare; }
  // The first tornado of `kind` among `object`'s components, or nullptr.
  static Stats* OfKind(const GameObject& object, TornadoKind kind);

  // The first-frame step (subclasses run it first, then their own).
  void Start() override;
  virtual void TimerStart() {}
  // One level-up.
  virtual void UpdateSize();
  // Another tornado swallowed this one; each kind dies its own way.
  virtual void Swallowed() {}

  // The scan routine: one CheckDist per frame, after drawing.
  Routine Updates();
  // One scan with the sphere this tornado's level and size give.
  void CheckDist();
  // One scan with the given world-space sphere: captures free props not above this tornado's
  // level and swallows weaker tornadoes within 5 units along world X.
  void CheckObjects(glm::vec3 center, float radius);
  // Levels up once when the score has reached the need score, below the match's level cap.
  void ScoreUpdate();
  // Plays the inner, main and ground effects (a tornado coming back).
  void StartTornado();
  // Shows playerName on the name label, when there is one.
  void SetNameText();

  Transform* GetChildPropsTransform() const;
  int GetDieCount() const { return dieCount; }
  float getNeedScore() const { return needScore; }

 protected:
  int dieCount = 0;
  glm::vec3 targetPos{0.0f};
  float needScore = 30.0f;
  float score = 0.0f;
  Ref<Transform> childPropsParent;
  Ref<ParticleSystem> tornadoParticle;
  Ref<ParticleSystem> tornadoParticleInside;
  Ref<ParticleSystem> tornadoParticleGround;

  // The match's growth factor for a level-up from `levelBefore` (1 when the table is too short).
  float GrowthFactor(int levelBefore) const;

 private:
  void TryCapture(GameObject& other);
  void TryDestroyPlayer(GameObject& other);
  void TryDestroyBot(GameObject& other);
  bool CanSwallow(const Stats& other) const;
  void AddKillBonus();

  std::vector<Collider*> hits_;  // the scan's query buffer, reused every frame
};

template <class T>
void Stats::DeclareStatsFields(Fields<T>& f) {
  f.Setting("playerDieDistance", &Stats::playerDieDistance)
      .Setting("lvl", &Stats::lvl)
      .State("dieCount", &Stats::dieCount)
      .State("isDead", &Stats::isDead)
      .Setting("playerNameText", &Stats::playerNameText)
      .Setting("agent", &Stats::agent)
      .State("targetPos", &Stats::targetPos)
      .State("countItems", &Stats::countItems)
      .Setting("playerName", &Stats::playerName)
      .Setting("needScore", &Stats::needScore)
      .State("score", &Stats::score)
      .State("childPropsParent", &Stats::childPropsParent)
      .State("tornadoParticle", &Stats::tornadoParticle)
      .State("tornadoParticleInside", &Stats::tornadoParticleInside)
      .State("tornadoParticleGround", &Stats::tornadoParticleGround);
}

}  // namespace squall
