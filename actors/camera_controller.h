#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Transform;

// Trails the player's tornado at an offset with exponential smoothing; the player's level-ups
// scale the offset so the view pulls back as the tornado grows. A location may bound where the
// camera aims (ground x and z); near a wall the view then stops instead of showing the void.
class CameraController : public Component {
 public:
  static void DeclareFields(Fields<CameraController>& f);

  Ref<Transform> target;
  float smooth = 5.0f;
  glm::vec3 offset{0.0f, 2.0f, -5.0f};
  glm::vec2 boundsMin{0.0f};  // no bounds while boundsMax is not beyond boundsMin
  glm::vec2 boundsMax{0.0f};

  void Update() override;

  // A short shake on top of the follow (a kill, a death): `amplitude` world units, dying out
  // over `seconds`. A stronger or longer shake replaces a weaker one still running.
  void Shake(float amplitude, float seconds);

 private:
  glm::vec3 shakeApplied_{0.0f};  // taken off again before the next follow step
  float shakeLeft_ = 0.0f;
  float shakeLength_ = 0.0f;
  float shakeAmplitude_ = 0.0f;
};

// The trailing step shared by the camera and the name labels: moves `follower` toward
// `target`'s position + `offset` by the fraction dt × smooth, clamped to 0…1, so a long enough
// frame lands exactly on the goal.
void SmoothFollow(Transform& follower, const Transform& target, glm::vec3 offset, float smooth,
                  float dt);

}  // namespace squall
