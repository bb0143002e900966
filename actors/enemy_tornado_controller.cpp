#include "actors/enemy_tornado_controller.h"

#include "platform/device/log.h"

#include <cmath>

#include "actors/player_controller.h"
#include "actors/show_object_of.h"
#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/match_events.h"
#include "platform/device/random.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_mesh.h"

namespace squall {

namespace {

// A bot's colour by a draw from 0 to 99: the first row whose lastDraw is not below the draw.
// Green gets twice the share of the others so that most bots read as "not the player".
struct ColorRow {
  int lastDraw;
  glm::vec4 color;
};
constexpr ColorRow kColorRows[] = {
    {19, {1.0f, 0.0f, 0.0f, 1.0f}},                      // red
    {39, {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}},  // yellow
    {59, {0.0f, 0.0f, 1.0f, 1.0f}},                      // blue
    {99, {0.0f, 1.0f, 0.0f, 1.0f}},                      // green
};
constexpr int kColorDraws = 100;

// The roaming point is drawn within this radius of the bot, then snapped onto the mesh from up
// to kRoamSnapDistance away.
constexpr float kRoamRadius = 50.0f;
constexpr float kRoamSnapDistance = 500.0f;

// The bot's reach in a chase: its stopping distance plus this.
constexpr float kDieDistanceMargin = 5.0f;
// A bot's first level-up comes a little sooner than the player's.
constexpr float kBotFirstNeedScore = 25.0f;
// A prop above this many times the bot's own height is out of its reach.
constexpr float kReachableHeightFactor = 1.5f;
constexpr float kRepickDelay = 0.1f;
// Where the effects are wound to at a death, so that they come back already formed.
constexpr float kDeathPlaybackSeconds = 50.0f;

}  // namespace

void EnemyTornadoController::DeclareFields(Fields<EnemyTornadoController>& f) {
  DeclareStatsFields(f);
  f.Setting("timeToRessurect", &EnemyTornadoController::timeToRessurect)
      .State("tempTime", &EnemyTornadoController::tempTime)
      .State("timerApply", &EnemyTornadoController::timerApply)
      .State("target", &EnemyTornadoController::target)
      .Setting("detectDistance", &EnemyTornadoController::detectDistance)
      .Setting("enemyTarget", &EnemyTornadoController::enemyTarget)
      .Setting("range", &EnemyTornadoController::range);
}

glm::vec4 EnemyTornadoController::ColorForDraw(int draw) {
  for (const ColorRow& row : kColorRows) {
    if (draw <= row.lastDraw) return row.color;
  }
  return kColorRows[std::size(kColorRows) - 1].color;
}

void EnemyTornadoController::Start() {
  Stats::Start();
  SetRandColor();
  if (const NavMeshAgent* a = agent.get())
    playerDieDistance = a->stoppingDistance + kDieDistanceMargin;
  needScore = kBotFirstNeedScore;
  SetTarget();
}

void EnemyTornadoController::SetRandColor() {
  const glm::vec4 color = ColorForDraw(Random::Range(0, kColorDraws));
  for (const Ref<ParticleSystem>* effect :
       {&tornadoParticle, &tornadoParticleInside, &tornadoParticleGround}) {
    if (ParticleSystem* e = effect->get()) {
      e->SetStartColor(color);
      // No particle of the old colour may linger.
      e->Clear();
    }
  }
  SetRandomPoint();
}

void EnemyTornadoController::SetRandomPoint() {
  const glm::vec3 q = transform()->position() + Random::InsideUnitSphere() * kRoamRadius;
  NavMeshHit hit;
  SamplePosition(q, hit, kRoamSnapDistance);
  // Taken whether or not the search found the mesh; nothing steers by it.
  targetPos = hit.position;
}

void EnemyTornadoController::SetTarget() {
  const std::vector<Ref<GameObject>>& props = GameManager::Instance()->allObjectOnScene;
  if (props.empty()) return;
  const int i = Random::Range(0, static_cast<int>(props.size()));
  GameObject* prop = props[static_cast<size_t>(i)].get();
  if (prop == nullptr) return;
  const EnemyDestroyer* destroyer = prop->GetComponent<EnemyDestroyer>();
  if (destroyer == nullptr || destroyer->lvl > static_cast<float>(lvl)) return;
  // The first prop of the list is never a goal: landing on it leaves the bot without one until
  // its next draw.
  if (i == 0) {
    target = nullptr;
    return;
  }
  target = prop->transform();
  const float ownY = transform()->position().y;
  if (destroyer->isAround || destroyer->isEnterCollider) {
    target = nullptr;
  } else if (prop->transform()->position().y > ownY + (kReachableHeightFactor - 1.0f) * ownY) {
    target = nullptr;
  }
}

void EnemyTornadoController::SetTarget(Transform* _target) {
  target = _target;
}

void EnemyTornadoController::Update() {
  if (isDead) {
    Timer();
    return;
  }
  if (GameManager::Instance()->levelComplite) {
    targetPos = transform()->position();
    target = transform();
    return;
  }
  Move();
}

Transform* EnemyTornadoController::ChaseTarget() const {
  GameManager* gm = GameManager::Instance();
  const Stats* player = gm->playerController.get();
  if (player == nullptr) return nullptr;
  Transform* playerTransform = gm->player ? gm->player.get() : player->transform();
  // Along X only: the camera looks down Z, so this is "beside me on screen", however far apart
  // the two stand in depth.
  const float dx = std::abs(transform()->position().x - playerTransform->position().x);
  const bool chases = lvl > player->lvl && !player->isDead && dx <= detectDistance;
  return chases ? playerTransform : nullptr;
}

void EnemyTornadoController::Move() {
  const Transform* goal = target.get();
  if (goal == nullptr) {
    SetTarget();
    return;
  }
  NavMeshAgent* navAgent = agent.get();
  if (const Transform* player = ChaseTarget()) {
    // The prop stays the goal, so the bot goes back to it when the chase ends.
    if (navAgent != nullptr) navAgent->SetDestination(player->position());
    return;
  }
  const EnemyDestroyer* prop = goal->GetComponent<EnemyDestroyer>();
  if (prop == nullptr) return;
  if (prop->isAround || prop->isEnterCollider || prop->lvl > static_cast<float>(lvl)) {
    Replan();
    return;
  }
  const glm::vec3 at = goal->position();
  if (navAgent != nullptr) navAgent->SetDestination({at.x, transform()->position().y, at.z});
}

void EnemyTornadoController::Replan() {
  // Stopping every routine also ends the scan, which is started again at once; the pending
  // re-pick restarts too, so it fires 0.1 s after the last re-plan.
  StopAllRoutines();
  setTargNum();
  StartRoutine(Updates());
  SetTarget();
}

void EnemyTornadoController::setTargNum() {
  StartRoutine(DelayedRepick());
}

Routine EnemyTornadoController::DelayedRepick() {
  co_await Seconds{kRepickDelay};
  SetTarget();
}

void EnemyTornadoController::StopTornado() {
  Log::Info(playerName, " was swallowed");
  ParticleSystem* effects[] = {tornadoParticleInside.get(), tornadoParticle.get(),
                               tornadoParticleGround.get()};
  for (ParticleSystem* e : effects) {
    if (e != nullptr) e->SetTime(kDeathPlaybackSeconds);
  }
  for (ParticleSystem* e : effects) {
    if (e != nullptr) e->Clear();
  }
  ShowObjectOf(playerNameText.get(), false);
  for (ParticleSystem* e : effects) {
    if (e != nullptr) e->Stop();
  }
  tempTime = timeToRessurect;
  isDead = true;
  timerApply = true;
}

void EnemyTornadoController::Timer() {
  if (tempTime > 0.0f) {
    tempTime -= Time::deltaTime();
    return;
  }
  StopTimer();
}

void EnemyTornadoController::StopTimer() {
  timerApply = false;
  isDead = false;
  ShowObjectOf(playerNameText.get(), true);
  MatchEvents::tornadoReturned.Invoke(*this);
  StartTornado();
}

}  // namespace squall
