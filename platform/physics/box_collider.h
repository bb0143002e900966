#pragma once

#include <glm/vec3.hpp>

#include "platform/physics/collider.h"

namespace squall {

// A box in the object's local space. A box collider added while the game runs (not read from a
// scene file) takes the bounds of the object's model, as a freshly added box does in any engine.
class BoxCollider final : public Collider {
 public:
  static void DeclareFields(Fields<BoxCollider>& f);

  glm::vec3 center() const { return center_; }
  glm::vec3 size() const { return size_; }
  void SetCenter(glm::vec3 c);
  void SetSize(glm::vec3 s);
  void SetTrigger(bool trigger);

  void Awake() override;

 private:
  ColliderId CreateShape(const ColliderPose& pose) override;
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  bool sized_ = false;  // set by the scene file or by code: keep that size
  friend struct BoxColliderFields;
};

}  // namespace squall
