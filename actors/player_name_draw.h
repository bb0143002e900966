#pragma once

#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Transform;

// Moves a tornado's name label after it with the camera's smoothing, so the label trails the
// tornado instead of sticking to it.
class PlayerNameDraw final : public Component {
 public:
  static void DeclareFields(Fields<PlayerNameDraw>& f);

  Ref<Transform> target;
  float smooth = 5.0f;
  glm::vec3 offset{0.0f, 0.0f, 0.0f};

  void Update() override;
};

}  // namespace squall
