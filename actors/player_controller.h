#pragma once

#include "core/stats.h"

namespace squall {

class Camera;
class CameraController;
class TextMesh;

// The player's own tornado: takes the saved name, pulls the follow camera out at each level-up,
// and when destroyed shows a countdown where it stands and comes back after it.
class PlayerController : public Stats {
 public:
  static void DeclareFields(Fields<PlayerController>& f);

  Ref<Camera> cam;
  Ref<CameraController> camController;
  float deathTimer = 5.0f;
  float deathTempTimer = 0.0f;
  bool timerStart = false;
  Ref<TextMesh> dieTextTimer;

  TornadoKind Kind() const override { return TornadoKind::Player; }
  // Dies where it stands (TimerDeath).
  void Swallowed() override { TimerDeath(); }

  // The base first-frame step, then the camera link and the saved player name.
  void Start() override;
  // Runs the death countdown while dead.
  void Update() override;
  // The base level-up, then the follow camera's height and distance grow by the same factor.
  void UpdateSize() override;

  // The tornado dies where it stands: effects emptied and stopped, name hidden, the countdown
  // number shown and started from deathTimer.
  void TimerDeath();
  // The tornado comes back where it is: number hidden, name shown, death panel hidden, effects
  // playing again.
  void StopTimer();

 private:
  void Timer();
  void UpdateText();
  // Calls `fn` on the inside, outer and ground effects in that order, with the playback time a
  // death winds each of them to.
  void ForEachEffect(void (*fn)(ParticleSystem&, float rewindSeconds));
};

}  // namespace squall
