#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace squall {

class Stats;

// An absorbable prop: free until a tornado's scan captures it, then it spirals in, rises and
// shrinks inside the tornado, pays its score and leaves the match.
class EnemyDestroyer final : public Component {
 public:
  static void DeclareFields(Fields<EnemyDestroyer>& f);

  bool isAround = false;
  bool isEnterCollider = false;
  Ref<Stats> destroyer;
  float scoreAdd = 5.0f;
  float lvl = 1.0f;

  // Tags the object "Prop", fits lvl to the match's cap, prices the prop, makes its first box
  // collider a trigger, and starts the motion routine.
  void Awake() override;
  // The motion routine: once per frame after drawing, a captured prop turns about its holder's
  // vertical axis and approaches or rises. Until captured it sleeps: whoever captures the prop
  // sets isAround and calls WakeRoutines.
  Routine Updates();
  // Approaches the holder until within dieRange, then rises from the next frame on.
  void DistancAtTargeteCheck();
  // 6 units per second toward the holder.
  void MoveToTarget();
  // 10 units per second up, shrinking toward 0.1; pays out 5 holder units above the holder.
  void MoveToUpTornado();
  // Pays scoreAdd and one absorbed prop to the capturing tornado (if it is still there), then
  // leaves the match.
  void DetroyEnemy();

 private:
  void SetUpTrigger();

  float dieRange = 2.2f;
};

}  // namespace squall
