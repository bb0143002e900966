#include "core/stats.h"

#include <cmath>

#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/match_events.h"
#include "platform/device/log.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/component_type.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_mesh.h"

namespace squall {

namespace {

// The scan sphere by level: radius = (scale Y / scaleDivisor) × 7, centre height = position Y ×
// heightFactor. A bigger tornado reaches further, but from level 5 up the sphere grows slower
// than the body so that a giant does not swallow the whole arena.
struct ScanRow {
  int level;
  float scaleDivisor;
  float heightFactor;
};
constexpr ScanRow kScanRows[] = {
    {1, 1.0f, 8.0f}, {2, 1.0f, 8.0f},  {3, 1.0f, 8.0f},  {4, 1.0f, 8.0f},
    {5, 1.3f, 8.6f}, {6, 1.7f, 12.4f}, {7, 2.4f, 16.8f}, {8, 3.5f, 32.0f},
};
constexpr float kScanRadiusPerScale = 7.0f;

// Another tornado is close enough to swallow when it is this near along the world X axis.
constexpr float kKillSeparation = 5.0f;
constexpr float kKillBonus = 10.0f;
constexpr size_t kHeldPropsAhead = 256;

const ScanRow* ScanRowFor(int level) {
  for (const ScanRow& row : kScanRows) {
    if (row.level == level) return &row;
  }
  return nullptr;
}

void Play(const Ref<ParticleSystem>& effect) {
  if (ParticleSystem* e = effect.get()) e->Play();
}

}  // namespace

Stats* Stats::OfKind(const GameObject& object, TornadoKind kind) {
  const ComponentType& stats = ComponentTypes::Of<Stats>();
  for (const auto& c : object.components()) {
    Component* p = c.get();
    if (!p->type().Derives(stats, [p] { return dynamic_cast<Stats*>(p) != nullptr; })) continue;
    auto* tornado = static_cast<Stats*>(p);
    if (tornado->Kind() == kind) return tornado;
  }
  return nullptr;
}

void Stats::Start() {
  if (!agent) agent = GetComponent<NavMeshAgent>();
  tornadoParticle = GetComponent<ParticleSystem>();
  Transform* borders = transform()->Find("TornadoBorders 1");
  tornadoParticleInside = borders ? borders->GetComponent<ParticleSystem>() : nullptr;
  Transform* ground = transform()->Find("Ground");
  tornadoParticleGround = ground ? ground->GetComponent<ParticleSystem>() : nullptr;
  childPropsParent = transform()->Find("ChildProps");
  // Captured props are parented here: room for a big haul, so a capture allocates nothing.
  if (Transform* held = childPropsParent.get()) held->ReserveChildren(kHeldPropsAhead);
  SetNameText();
  StartRoutine(Updates());
}

Routine Stats::Updates() {
  for (;;) {
    CheckDist();
    co_await EndOfFrame{};
  }
}

void Stats::CheckDist() {
  const float s = transform()->localScale().y;
  const glm::vec3 p = transform()->position();
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  if (const ScanRow* row = ScanRowFor(lvl)) {
    radius = (s / row->scaleDivisor) * kScanRadiusPerScale;
    center = {p.x, p.y * row->heightFactor, p.z};
  }
  CheckObjects(center, radius);
}

void Stats::CheckObjects(glm::vec3 center, float radius) {
  Physics::OverlapSphere(center, radius, hits_);
  if (hits_.empty()) return;
  for (Collider* hit : hits_) {
    if (hit == nullptr) continue;
    if (isDead) return;
    GameObject& other = *hit->gameObject();
    TryCapture(other);
    TryDestroyPlayer(other);
    TryDestroyBot(other);
  }
}

void Stats::TryCapture(GameObject& other) {
  if (!other.CompareTag("Prop")) return;
  EnemyDestroyer* prop = other.GetComponent<EnemyDestroyer>();
  if (prop == nullptr || prop->isAround || prop->lvl > static_cast<float>(lvl) || isDead) return;
  other.transform()->SetParent(childPropsParent.get(), true);
  prop->destroyer = this;
  prop->isAround = true;
  prop->WakeRoutines();  // a free prop's motion routine sleeps until it is captured
  if (BoxCollider* box = other.GetComponent<BoxCollider>()) box->SetEnabled(false);
  if (MeshCollider* mesh = other.GetComponent<MeshCollider>()) mesh->SetEnabled(false);
}

void Stats::TryDestroyPlayer(GameObject& other) {
  // Only the bots hunt the player. The tag goes first: it rules out nearly every hit cheaply.
  if (!other.CompareTag("Player") || OfKind(*gameObject(), TornadoKind::Bot) == nullptr) return;
  Stats* player = OfKind(other, TornadoKind::Player);
  if (player == nullptr || !CanSwallow(*player)) return;
  ++dieCount;
  MatchEvents::playerSwallowed.Invoke(*player, *this);
  player->Swallowed();
  AddKillBonus();
}

void Stats::TryDestroyBot(GameObject& other) {
  if (!other.CompareTag("Enemy")) return;
  Stats* bot = OfKind(other, TornadoKind::Bot);
  if (bot == nullptr || !CanSwallow(*bot)) return;
  ++dieCount;
  MatchEvents::botSwallowed.Invoke(*bot, *this);
  bot->Swallowed();
  AddKillBonus();
}

bool Stats::CanSwallow(const Stats& other) const {
  // Only X counts: the other tornado is inside the scan sphere anyway, and a tornado is a tall
  // column, so its height and depth on screen say little about contact.
  const float separation = std::abs(transform()->position().x - other.transform()->position().x);
  return !other.isDead && other.lvl < lvl && separation < kKillSeparation;
}

void Stats::AddKillBonus() {
  if (lvl >= GameManager::Instance()->maxLvl) return;
  score += kKillBonus;
  ScoreUpdate();
}

void Stats::SetScore(float value) {
  score = value;
  ScoreUpdate();
}

void Stats::ScoreUpdate() {
  if (score < needScore) return;
  if (lvl < GameManager::Instance()->maxLvl) UpdateSize();
}

float Stats::GrowthFactor(int levelBefore) const {
  const std::vector<float>& table = GameManager::Instance()->sizeLevelsOffset;
  const int index = levelBefore - 1;
  if (index < 0 || index >= static_cast<int>(table.size())) {
    Log::Error("GameManager: sizeLevelsOffset has no entry " + std::to_string(index) +
               " for a level-up from level " + std::to_string(levelBefore) +
               "; the tornado keeps its size");
    return 1.0f;
  }
  return table[static_cast<size_t>(index)];
}

void Stats::UpdateSize() {
  GameManager* gm = GameManager::Instance();
  const int levelBefore = lvl;
  const float f = GrowthFactor(levelBefore);
  needScore *= gm->scoreMultiplyCoef;
  score = 0.0f;
  ScoreUpdate();
  const glm::vec3 newScale = transform()->localScale() * f;
  if (gameObject()->CompareTag("Enemy")) {
    if (NavMeshAgent* a = agent.get()) a->speed += 1.5f;
  }
  transform()->SetLocalScale(newScale);
  lvl = levelBefore + 1;
  MatchEvents::levelUp.Invoke(*this, f);
}

void Stats::StartTornado() {
  Play(tornadoParticleInside);
  Play(tornadoParticle);
  Play(tornadoParticleGround);
}

void Stats::SetNameText() {
  if (TextMesh* label = playerNameText.get()) label->text = playerName;
}

Transform* Stats::GetChildPropsTransform() const {
  return childPropsParent.get();
}

}  // namespace squall
