#pragma once

#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Transform;

// The lean of a tornado's body: a trailing point (top_stabilizer) follows the base point
// (root_stabilizer) like a weight on a spring, and top_part tilts in proportion to how far that
// point lags behind — back against the motion, a small overshoot when the base stops, then
// upright again. `mass` scales the follow rate, the carried velocity and the tilt.
class body : public Component {
 public:
  static void DeclareFields(Fields<body>& f);

  Ref<Transform> top_part;
  Ref<Transform> top_stabilizer;
  Ref<Transform> root_stabilizer;
  glm::vec3 stabPOS{0.0f};
  glm::vec3 stabVEL{0.0f};
  glm::vec3 oldPOS{0.0f};
  float mass = 1.0f;

  // Puts the trailing point back on the object's own position; the velocity term is kept.
  void OnEnable() override;
  void Update() override;
};

}  // namespace squall
