/*
 * Measures a chase by driving the engine at a fixed 60 frames a second. RunChase runs one frame to
 * bring the match up, clears the field, raises both tornadoes to their levels and places them,
 * then steers the player through the input axes. Two position samples, one after settling and one
 * at the end, give the speeds and the gap change.
 */
#include "app/chase_run.h"

#include <cmath>

#include <glm/vec3.hpp>

#include "core/game_manager.h"
#include "core/stats.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kStartGap = 12.0f;
constexpr double kSettle = 1.5;
constexpr double kEnd = 4.0;

// The first entry with an agent is taken whatever its speed, so the zero start value never
// competes. Ties keep the earlier entry; null is returned when no entry has an agent.
Stats* PickBot(const GameManager& gm, ChaseBot which) {
  Stats* pick = nullptr;
  float pickSpeed = 0.0f;
  for (const Ref<Stats>& ref : gm.playersOnScene) {
    Stats* s = ref.get();
    const NavMeshAgent* a = s != nullptr ? s->agent.get() : nullptr;
    if (a == nullptr) continue;
    const bool better = which == ChaseBot::Slowest ? a->speed < pickSpeed : a->speed > pickSpeed;
    if (pick == nullptr || better) {
      pick = s;
      pickSpeed = a->speed;
    }
  }
  return pick;
}

float GroundDistance(glm::vec3 a, glm::vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

ChaseRun RunChase(Engine& engine, int playerLevel, int botLevel, ChaseBot which) {
  ChaseRun run;
  engine.RunFrame(kDt);  // every first-frame step, the spawn included
  GameManager* gm = GameManager::Instance();
  Stats* player = gm != nullptr ? gm->playerController.get() : nullptr;
  Stats* bot = gm != nullptr ? PickBot(*gm, which) : nullptr;
  if (player == nullptr || bot == nullptr) return run;
  run.ran = true;
  // Read before the UpdateSize calls below, so it is the speed the scene gave.
  run.botBase = bot->agent.get()->speed;
  for (const Ref<Stats>& ref : gm->playersOnScene) {
    if (ref && ref.get() != player && ref.get() != bot) ref->gameObject()->SetActive(false);
  }
  if (GameObject* props = GameObject::Find("Props")) props->SetActive(false);
  // One call per level above 1: level 4 takes three calls, level 1 none.
  for (int l = 1; l < playerLevel; ++l) player->UpdateSize();
  for (int l = 1; l < botLevel; ++l) bot->UpdateSize();
  const glm::vec3 from = bot->transform()->position();
  // A bot at x = 20 gives -1: the player starts at x = 8 and runs toward negative x, with the bot
  // behind.
  const float dir = from.x > 0.0f ? -1.0f : 1.0f;  // toward the middle: the longer way
  player->transform()->SetPosition(from + glm::vec3(dir * kStartGap, 0.0f, 0.0f));
  Input::SetAxisOverride("Horizontal", dir);
  Input::SetAxisOverride("Vertical", 0.0f);
  const double start = engine.time();
  glm::vec3 player1{0.0f}, bot1{0.0f};
  bool settled = false;
  while (engine.time() - start < kEnd) {
    engine.RunFrame(kDt);
    run.caught = run.caught || player->isDead;
    if (!settled && engine.time() - start >= kSettle) {
      settled = true;
      player1 = player->transform()->position();
      bot1 = bot->transform()->position();
    }
  }
  Input::SetAxisOverride("Horizontal", 0.0f);
  const glm::vec3 player2 = player->transform()->position(), bot2 = bot->transform()->position();
  const float span = static_cast<float>(kEnd - kSettle);
  run.playerSpeed = GroundDistance(player1, player2) / span;
  run.botSpeed = GroundDistance(bot1, bot2) / span;
  // A gap of 12 shrinking to 10 gives -2.
  run.gapGain = GroundDistance(player2, bot2) - GroundDistance(player1, bot1);
  return run;
}

}  // namespace squall
