#include "actors/camera_controller.h"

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
  glm::vec3 aim = target->position();
  if (boundsMax.x > boundsMin.x && boundsMax.y > boundsMin.y) {
    aim.x = glm::clamp(aim.x, boundsMin.x, boundsMax.x);
    aim.z = glm::clamp(aim.z, boundsMin.y, boundsMax.y);
  }
  FollowPoint(*transform(), aim, offset, smooth, Time::deltaTime());
}

}  // namespace squall
