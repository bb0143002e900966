#include "actors/player_move.h"

#include "actors/joystic_controller.h"
#include "core/game_manager.h"
#include "core/match_events.h"
#include "core/stats.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// A steady pull, not a falling speed that builds up: the tornado only has to hug the ground.
constexpr float kDownwardPull = 5.0f;

}  // namespace

void PlayerMove::DeclareFields(Fields<PlayerMove>& f) {
  f.Setting("speed", &PlayerMove::speed)
      .State("moveDirection", &PlayerMove::moveDirection)
      .State("characterController", &PlayerMove::characterController);
}

void PlayerMove::Awake() {
  Listen(MatchEvents::levelUp, [this](Stats& tornado, float growth) {
    if (tornado.gameObject() != gameObject() || !gameObject()->CompareTag("Player")) return;
    if (GetComponent<PlayerMove>() == this) speed += growth;
  });
}

void PlayerMove::Start() {
  characterController = GetComponent<CharacterController>();
}

void PlayerMove::Update() {
  Move();
}

void PlayerMove::Move() {
  if (GameManager::Instance()->levelComplite) return;
  // Without a joystick in the scene (a desktop build may leave it out) the keyboard steers.
  const JoysticController* joystick = JoysticController::Instance.get();
  const float h = joystick ? joystick->Horizontal() : Input::GetAxis("Horizontal");
  const float v = joystick ? joystick->Vertical() : Input::GetAxis("Vertical");
  glm::vec3 d = transform()->TransformDirection({h, 0.0f, v});
  d *= speed;
  d.y -= kDownwardPull;
  moveDirection = d;
  if (CharacterController* mover = characterController.get()) mover->Move(d * Time::deltaTime());
}

}  // namespace squall
