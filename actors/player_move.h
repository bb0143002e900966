#pragma once

#include <glm/vec3.hpp>

#include "core/player_mover.h"
#include "platform/data/fields.h"
#include "platform/scene/ref.h"

namespace squall {

class CharacterController;

// Turns the joystick's deflection (or the keyboard axes) into motion of the player's tornado.
class PlayerMove : public PlayerMover {
 public:
  static void DeclareFields(Fields<PlayerMove>& f);

  float speed = 5.0f;
  glm::vec3 moveDirection{0.0f, 0.0f, 1.0f};
  Ref<CharacterController> characterController;

  // Listens for its tornado's level-ups: each adds the growth factor to the speed.
  void Awake() override;
  void Start() override;
  void Update() override;
  void Move();
};

}  // namespace squall
