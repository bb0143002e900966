#include "platform/physics/collider.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {

ColliderPose Collider::CurrentPose() const {
  const Transform* t = transform();
  return {t->position(), t->rotation(), t->lossyScale()};
}

void Collider::OnEnable() {
  PhysicsWorld& physics = PhysicsWorld::Get();
  if (!shape_.valid()) {
    syncedVersion_ = transform()->version();
    shape_ = CreateShape(CurrentPose());
    // A shape that could not be made (no model to take it from) is simply not in the world.
    if (!shape_.valid()) return;
    physics.world().SetTrigger(shape_, isTrigger);
    physics.Register(this);
    WatchMoves(true);
  } else {
    physics.world().SetEnabled(shape_, true);
    SyncPose();
  }
}

void Collider::OnDisable() {
  if (shape_.valid()) PhysicsWorld::Get().world().SetEnabled(shape_, false);
}

void Collider::OnDestroy() {
  Release();
}

Collider::~Collider() {
  Release();
}

void Collider::Release() {
  if (!shape_.valid()) return;
  PhysicsWorld& physics = PhysicsWorld::Get();
  physics.world().Remove(shape_);
  physics.Unregister(this);
  WatchMoves(false);
  shape_ = {};
}

// A parent's move dirties its children without touching them, so only the collider's own
// transform needs watching: the dirt reaches it.
void Collider::WatchMoves(bool watch) {
  if (watch) {
    transform()->AddMoveWatcher(objectId());
  } else {
    transform()->RemoveMoveWatcher(objectId());
  }
}

void Collider::SyncPose() {
  const uint64_t version = transform()->version();
  if (version == syncedVersion_ || !shape_.valid()) return;
  syncedVersion_ = version;
  PhysicsWorld::Get().world().SetPose(shape_, CurrentPose());
}

void RegisterPhysicsComponents() {
  RegisterComponent<BoxCollider>("BoxCollider");
  RegisterComponent<MeshCollider>("MeshCollider");
  RegisterComponent<CharacterController>("CharacterController");
}

}  // namespace squall
