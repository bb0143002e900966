#include "actors/move_controller.h"

#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

constexpr float kGroundSpan = 25.0f;  // world units the screen maps onto, each way
constexpr float kTurnDegreesPerS = 500.0f;

}  // namespace

void move_controller::DeclareFields(Fields<move_controller>& f) {
  f.Setting("bodyT", &move_controller::bodyT);
}

void move_controller::Update() {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  const glm::vec2 m = Input::PointerPosition();
  if (bodyT) {
    bodyT->SetPosition(
        {(m.x - w / 2.0f) / w * kGroundSpan, 0.0f, (m.y - h / 2.0f) / h * kGroundSpan});
  }
  const float dt = Time::deltaTime();
  // Each button sets the whole rotation, so either one also levels pitch and roll.
  if (Input::GetPointerButton(0)) {
    transform()->SetEulerAngles({0.0f, transform()->eulerAngles().y + dt * kTurnDegreesPerS, 0.0f});
  }
  if (Input::GetPointerButton(1)) {
    transform()->SetEulerAngles({0.0f, transform()->eulerAngles().y - dt * kTurnDegreesPerS, 0.0f});
  }
}

}  // namespace squall
