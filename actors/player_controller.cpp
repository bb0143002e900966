#include "actors/player_controller.h"

#include "platform/device/log.h"

#include <string>
#include <utility>

#include "actors/camera_controller.h"
#include "actors/show_object_of.h"
#include "core/game_manager.h"
#include "core/match_events.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text_mesh.h"

namespace squall {

namespace {

// Playback positions the effects are wound to at a death, so that they come back already
// formed instead of growing from nothing.
constexpr float kInsideRewindSeconds = 10.0f;
constexpr float kOuterRewindSeconds = 10.0f;
constexpr float kGroundRewindSeconds = 50.0f;

}  // namespace

void PlayerController::DeclareFields(Fields<PlayerController>& f) {
  DeclareStatsFields(f);
  f.Setting("cam", &PlayerController::cam)
      .State("camController", &PlayerController::camController)
      .Setting("deathTimer", &PlayerController::deathTimer)
      .State("deathTempTimer", &PlayerController::deathTempTimer)
      .State("timerStart", &PlayerController::timerStart)
      .Setting("dieTextTimer", &PlayerController::dieTextTimer);
}

void PlayerController::Start() {
  Stats::Start();
  if (!cam) cam = Camera::main();
  camController = cam ? cam->GetComponent<CameraController>() : nullptr;
  playerName = GameManager::Instance()->PlayerName();
  SetNameText();
}

void PlayerController::Update() {
  if (isDead && timerStart) Timer();
}

void PlayerController::Timer() {
  if (deathTempTimer <= 0.0f) {
    StopTimer();
    return;
  }
  deathTempTimer -= Time::deltaTime();
  UpdateText();
}

void PlayerController::UpdateText() {
  if (TextMesh* text = dieTextTimer.get()) {
    text->text = std::to_string(static_cast<int>(deathTempTimer));
  }
}

void PlayerController::TimerDeath() {
  // A line in the log makes a match's story readable from its report.
  Log::Info(playerName, " was swallowed");
  isDead = true;
  ShowObjectOf(dieTextTimer.get(), true);
  ForEachEffect([](ParticleSystem& e, float rewind) { e.SetTime(rewind); });
  ForEachEffect([](ParticleSystem& e, float) { e.Clear(); });
  ShowObjectOf(playerNameText.get(), false);
  ForEachEffect([](ParticleSystem& e, float) { e.Stop(); });
  deathTempTimer = deathTimer;
  timerStart = true;
  UpdateText();
}

void PlayerController::StopTimer() {
  ShowObjectOf(dieTextTimer.get(), false);
  timerStart = false;
  isDead = false;
  ShowObjectOf(playerNameText.get(), true);
  MatchEvents::tornadoReturned.Invoke(*this);
  StartTornado();
}

void PlayerController::UpdateSize() {
  Stats::UpdateSize();
  const float f = GrowthFactor(lvl - 1);
  if (CameraController* follow = camController.get()) {
    // Height and distance grow with the tornado; the sideways part stays as set.
    follow->offset = {follow->offset.x, follow->offset.y * f, follow->offset.z * f};
  }
}

void PlayerController::ForEachEffect(void (*fn)(ParticleSystem&, float rewindSeconds)) {
  // Inside, outer, ground: the order the effects are always handled in at a death.
  const std::pair<const Ref<ParticleSystem>*, float> effects[] = {
      {&tornadoParticleInside, kInsideRewindSeconds},
      {&tornadoParticle, kOuterRewindSeconds},
      {&tornadoParticleGround, kGroundRewindSeconds},
  };
  for (const auto& [effect, rewind] : effects) {
    if (ParticleSystem* e = effect->get()) fn(*e, rewind);
  }
}

}  // namespace squall
