#pragma once

#include "platform/physics/collider.h"

namespace squall {

// The triangles of the object's model (its ModelRenderer) as a static collision mesh.
class MeshCollider final : public Collider {
 public:
  static void DeclareFields(Fields<MeshCollider>& f);

 private:
  ColliderId CreateShape(const ColliderPose& pose) override;
};

}  // namespace squall
