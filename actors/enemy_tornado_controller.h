#pragma once

#include <glm/vec4.hpp>

#include "core/stats.h"

namespace squall {

// A bot tornado: a random colour, a random prop as its goal, a chase of a weaker player near it
// along X, and a death after which it returns where it stood.
class EnemyTornadoController : public Stats {
 public:
  static void DeclareFields(Fields<EnemyTornadoController>& f);

  float timeToRessurect = 0.0f;
  float tempTime = 0.0f;
  bool timerApply = false;
  Ref<Transform> target;
  float detectDistance = 15.0f;
  Ref<Transform> enemyTarget;
  float range = 10.0f;

  TornadoKind Kind() const override { return TornadoKind::Bot; }
  // Dies where it stands (StopTornado).
  void Swallowed() override { StopTornado(); }

  void Start() override;
  void Update() override;
  virtual void StopTornado();
  void SetTarget();
  void SetTarget(Transform* _target);

  // The colour a draw r from 0 to 99 gives: up to 19 red, up to 39 yellow, up to 59 blue, else
  // green.
  static glm::vec4 ColorForDraw(int r);

 private:
  void SetRandColor();
  void SetRandomPoint();
  void Move();
  void Timer();
  void StopTimer();
  void setTargNum();
  Routine DelayedRepick();
  // The player's transform while the chase test holds, else nullptr.
  Transform* ChaseTarget() const;
  // Drops every routine, restarts the delayed re-pick and the scan, and draws again at once.
  void Replan();
};

// Kept in bot scenes; no fields, no behaviour.
class EnemyStats : public Component {};

}  // namespace squall
