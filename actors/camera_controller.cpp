#include "actors/camera_controller.h"

#include <cmath>

#include <glm/common.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace squall {

void CameraController::DeclareFields(Fields<CameraController>& f) {
  f.Setting("target", &CameraController::target)
      .Setting("smooth", &CameraController::smooth)
      .Setting("offset", &CameraController::offset)
      .Setting("boundsMin", &CameraController::boundsMin)
      .Setting("boundsMax", &CameraController::boundsMax);
}

namespace {

void FollowPoint(Transform& follower, glm::vec3 aim, glm::vec3 offset, float smooth, float dt) {
  const glm::vec3 goal = aim + offset;
  const float t = glm::clamp(dt * smooth, 0.0f, 1.0f);
  const glm::vec3 position = follower.position();
  follower.SetPosition(position + (goal - position) * t);
}

}  // namespace

void SmoothFollow(Transform& follower, const Transform& target, glm::vec3 offset, float smooth,
                  float dt) {
  FollowPoint(follower, target.position(), offset, smooth, dt);
}

// Only the position follows; the camera keeps the orientation the scene gave it.
void CameraController::Update() {
  if (!target) return;  // a scene without its target shows a still view, not a crash
  // The follow works on the unshaken position, so a shake never drags the view away.
  transform()->SetPosition(transform()->position() - shakeApplied_);
  const float dt = Time::deltaTime();
  glm::vec3 aim = target->position();
  if (boundsMax.x > boundsMin.x && boundsMax.y > boundsMin.y) {
    aim.x = glm::clamp(aim.x, boundsMin.x, boundsMax.x);
    aim.z = glm::clamp(aim.z, boundsMin.y, boundsMax.y);
  }
  FollowPoint(*transform(), aim, offset, smooth, dt);
  shakeApplied_ = glm::vec3(0.0f);
  if (shakeLeft_ > 0.0f) {
    const float fade = shakeLeft_ / shakeLength_;
    const float t = Time::time() * 40.0f;
    shakeApplied_ =
        shakeAmplitude_ * fade * glm::vec3(std::sin(t), std::sin(t * 1.37f + 1.0f), 0.0f);
    shakeLeft_ -= dt;
    transform()->SetPosition(transform()->position() + shakeApplied_);
  }
}

void CameraController::Shake(float amplitude, float seconds) {
  if (seconds <= 0.0f) return;
  const float running = shakeLeft_ > 0.0f ? shakeAmplitude_ * shakeLeft_ / shakeLength_ : 0.0f;
  if (amplitude < running) return;
  shakeAmplitude_ = amplitude;
  shakeLength_ = seconds;
  shakeLeft_ = seconds;
}

}  // namespace squall
