#include "core/enemy_destroyer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/game_manager.h"
#include "core/match_events.h"
#include "core/stats.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// Score paid by a prop, by its level truncated toward zero; every other level pays kTopScore.
struct ScoreRow {
  float level;
  float scoreAdd;
};
constexpr ScoreRow kScoreRows[] = {
    {1.0f, 2.0f},  {2.0f, 3.0f},  {3.0f, 6.0f},  {4.0f, 10.0f},
    {5.0f, 15.0f}, {6.0f, 20.0f}, {7.0f, 40.0f},
};
constexpr float kTopScore = 50.0f;

constexpr float kTurnDegreesPerSecond = -270.0f;
constexpr float kApproachSpeed = 6.0f;
constexpr float kRiseSpeed = 10.0f;
// Far above everything, so moving toward it is moving straight up.
constexpr glm::vec3 kRiseGoal{0.0f, 1000000.0f, 0.0f};
constexpr glm::vec3 kShrunkScale{0.1f, 0.1f, 0.1f};
constexpr float kShrinkRate = 1.5f;
constexpr float kPayoutHeight = 5.0f;

float ScoreForLevel(float lvl) {
  // Truncating as a float keeps absurd scene values (1e12) well defined.
  const float level = std::trunc(lvl);
  for (const ScoreRow& row : kScoreRows) {
    if (row.level == level) return row.scoreAdd;
  }
  return kTopScore;
}

glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  const glm::vec3 delta = to - from;
  const float distance = glm::length(delta);
  if (distance <= maxStep || distance == 0.0f) return to;
  return from + delta / distance * maxStep;
}

}  // namespace

void EnemyDestroyer::DeclareFields(Fields<EnemyDestroyer>& f) {
  f.State("isAround", &EnemyDestroyer::isAround)
      .State("isEnterCollider", &EnemyDestroyer::isEnterCollider)
      .State("destroyer", &EnemyDestroyer::destroyer)
      .State("dieRange", &EnemyDestroyer::dieRange)
      .State("scoreAdd", &EnemyDestroyer::scoreAdd)
      .Setting("lvl", &EnemyDestroyer::lvl);
}

void EnemyDestroyer::Awake() {
  gameObject()->SetTag("Prop");
  const int maxLvl = GameManager::Instance()->maxLvl;
  if (lvl > static_cast<float>(maxLvl)) lvl = static_cast<float>(maxLvl);
  scoreAdd = ScoreForLevel(lvl);
  SetUpTrigger();
  StartRoutine(Updates());
}

void EnemyDestroyer::SetUpTrigger() {
  // A prop with only a mesh is given a box to be found by; one with only a box gets a second,
  // untouched box, so its own box becomes the trigger and the new one keeps it solid.
  if (GetComponent<BoxCollider>() == nullptr || GetComponent<MeshCollider>() == nullptr) {
    gameObject()->AddComponent<BoxCollider>();
  }
  BoxCollider* box = GetComponent<BoxCollider>();
  box->SetTrigger(true);
  glm::vec3 c = box->center();
  if (c.x < 0.0f) c.x = 0.0f;
  if (c.y < 0.0f) c.y = 0.0f;
  if (c.z < 0.0f) c.z = 0.0f;
  if (c != box->center()) box->SetCenter(c);
}

Routine EnemyDestroyer::Updates() {
  for (;;) {
    // A free prop has nothing to do until a scan captures it; it sleeps where its end-of-frame
    // wait would be, so thousands of waiting props cost the frame nothing.
    if (!isAround && !isEnterCollider) co_await Dormant{};
    if (isAround || isEnterCollider) {
      if (Transform* holder = transform()->parent()) {
        transform()->RotateAround(holder->position(), {0.0f, 1.0f, 0.0f},
                                  Time::deltaTime() * kTurnDegreesPerSecond);
      }
    }
    if (isAround) DistancAtTargeteCheck();
    co_await EndOfFrame{};
  }
}

void EnemyDestroyer::DistancAtTargeteCheck() {
  Transform* holder = transform()->parent();
  if (holder == nullptr) return;
  const float d = glm::distance(transform()->position(), holder->position());
  if (isEnterCollider) MoveToUpTornado();
  if (d > dieRange && !isEnterCollider) {
    MoveToTarget();
  } else {
    isEnterCollider = true;
  }
}

void EnemyDestroyer::MoveToTarget() {
  Transform* holder = transform()->parent();
  if (holder == nullptr) return;
  transform()->SetPosition(
      MoveTowards(transform()->position(), holder->position(), kApproachSpeed * Time::deltaTime()));
}

void EnemyDestroyer::MoveToUpTornado() {
  Transform* t = transform();
  t->SetPosition(MoveTowards(t->position(), kRiseGoal, kRiseSpeed * Time::deltaTime()));
  const float k = std::clamp(kShrinkRate * Time::deltaTime(), 0.0f, 1.0f);
  t->SetLocalScale(t->localScale() + (kShrunkScale - t->localScale()) * k);
  // Measured in the holder's units, so a bigger tornado carries its props higher.
  if (t->localPosition().y >= kPayoutHeight) DetroyEnemy();
}

void EnemyDestroyer::DetroyEnemy() {
  if (Stats* tornado = destroyer.get()) {
    tornado->SetScore(tornado->Score() + scoreAdd);
    tornado->countItems += 1;
    MatchEvents::scoreChanged.Invoke(*tornado);
  }
  GameManager::Instance()->RemoveFromAllObjects(gameObject());
}

}  // namespace squall
