/*
 * Exposes a box collider's fields, fits an unsized box to its model and keeps the physics shape in
 * step with the stored values. The setters store first and then update the shape if there is one;
 * otherwise CreateShape picks the values up later. Setting either centre or size marks the box as
 * sized, which switches the fitting in Awake off.
 */
#include "platform/physics/box_collider.h"

#include "platform/model/model_renderer.h"
#include "platform/physics/physics_world.h"

namespace squall {

struct BoxColliderFields {
  static void Declare(Fields<BoxCollider>& f) {
    f.Property(
         "isTrigger", [](const BoxCollider& b) { return b.isTrigger; },
         [](BoxCollider& b, bool v) { b.SetTrigger(v); })
        .Property(
            "center", [](const BoxCollider& b) { return b.center_; },
            [](BoxCollider& b, glm::vec3 v) {
              b.sized_ = true;
              b.SetCenter(v);
            })
        .Property(
            "size", [](const BoxCollider& b) { return b.size_; },
            [](BoxCollider& b, glm::vec3 v) {
              b.sized_ = true;
              b.SetSize(v);
            });
  }
};

void BoxCollider::DeclareFields(Fields<BoxCollider>& f) {
  BoxColliderFields::Declare(f);
}

void BoxCollider::Awake() {
  // A box nobody sized fits the object's model, as a newly added box does in any editor.
  if (sized_) return;
  // Without a model, or with an empty mesh, the box keeps its default: one unit wide, centred on
  // the origin.
  if (const ModelRenderer* model = GetComponent<ModelRenderer>()) {
    const MeshData& mesh = model->mesh();
    if (!mesh.vertices.empty()) {
      // Bounds from (-1, 0, -1) to (1, 4, 1) give centre (0, 2, 0) and size (2, 4, 2).
      center_ = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
      size_ = mesh.boundsMax - mesh.boundsMin;
    }
  }
}

ColliderId BoxCollider::CreateShape(const ColliderPose& pose) {
  return PhysicsWorld::Get().world().AddBox(pose, center_, size_, isTrigger,
                                            PhysicsWorld::UserOf(this));
}

void BoxCollider::SetCenter(glm::vec3 c) {
  center_ = c;
  sized_ = true;  // sized on purpose: the model's bounds no longer apply
  if (shape_.valid()) PhysicsWorld::Get().world().SetBox(shape_, center_, size_);
}

void BoxCollider::SetSize(glm::vec3 s) {
  size_ = s;
  sized_ = true;
  if (shape_.valid()) PhysicsWorld::Get().world().SetBox(shape_, center_, size_);
}

void BoxCollider::SetTrigger(bool trigger) {
  isTrigger = trigger;
  if (shape_.valid()) PhysicsWorld::Get().world().SetTrigger(shape_, trigger);
}

}  // namespace squall
