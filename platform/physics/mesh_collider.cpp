/*
 * Builds a static collision shape from the mesh of the ModelRenderer on the same object, and logs
 * a warning when there is no mesh or the world refuses it.
 */
#include "platform/physics/mesh_collider.h"

#include <map>
#include <memory>

#include "platform/device/log.h"
#include "platform/model/model_renderer.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"

namespace squall {

void MeshCollider::DeclareFields(Fields<MeshCollider>& f) {
  f.Setting("isTrigger", &MeshCollider::isTrigger);
}

ColliderId MeshCollider::CreateShape(const ColliderPose& pose) {
  const ModelRenderer* model = GetComponent<ModelRenderer>();
  if (model == nullptr || model->mesh().vertices.empty()) {
    Log::Warning("MeshCollider on '" + gameObject()->name() + "' has no model to take from");
    return {};
  }
  const MeshData& mesh = model->mesh();
  // Positions are copied in vertex order, so mesh.indices still pick the right corners.
  std::vector<glm::vec3> positions;
  positions.reserve(mesh.vertices.size());
  for (const MeshVertex& v : mesh.vertices) positions.push_back(v.position);
  std::string error;
  // The value from UserOf is this collider's packed object id, which lets a query turn a hit back
  // into the collider.
  const ColliderId id = PhysicsWorld::Get().world().AddMesh(pose, positions, mesh.indices,
                                                            PhysicsWorld::UserOf(this), &error);
  if (!id.valid()) Log::Warning("MeshCollider on '" + gameObject()->name() + "': " + error);
  return id;
}

}  // namespace squall
