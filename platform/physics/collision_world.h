#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/collider_id.h"
#include "platform/physics/collider_pose.h"
#include "platform/physics/collision_mesh.h"

namespace squall {

// The colliders of one scene and the queries on them: sphere overlap and a character mover.
// Detection only: nothing here moves by itself. Every collider carries a `user` value that the
// queries hand back, so an owner can find its component again.
//
// Shapes live in the owner's local space and follow its pose:
// - a box is `size` across around `center`; both are scaled, rotated and moved with the owner;
// - a mesh is scaled, rotated and moved with the owner;
// - a capsule stands upright whatever the owner's rotation (a character's capsule never tilts):
//   `height` is its full height, caps included (never less than 2 × radius), scaled by the owner's
//   Y scale; `radius` is scaled by the larger of the X and Z scales; `center` is scaled and rotated
//   with the owner.
// A disabled collider is invisible to every query. A trigger is found by OverlapSphere but never
// blocks MoveCapsule. Operations on a handle that is not (or no longer) valid do nothing and
// return false. Single-threaded; not copyable.
class CollisionWorld {
 public:
  // How the character mover climbs and keeps its distance. The capsule's size is the collider's.
  struct MoveSettings {
    float stepOffset = 0.3f;      // highest ledge walked up, measured from the capsule's bottom
    float slopeLimitDeg = 45.0f;  // steepest ground walked up; steeper ground acts as a wall
    float skinWidth = 0.02f;      // gap kept between the capsule and what it touches
  };
  struct MoveResult {
    glm::vec3 position{0.0f};  // the owner's new world position (its pose has moved there)
    bool grounded = false;     // ended standing on walkable ground
    bool hitSides = false;     // was stopped or deflected sideways by a wall or steep slope
  };

  CollisionWorld();
  ~CollisionWorld();
  CollisionWorld(const CollisionWorld&) = delete;
  CollisionWorld& operator=(const CollisionWorld&) = delete;

  ColliderId AddBox(const ColliderPose& pose, glm::vec3 center, glm::vec3 size, bool trigger,
                    uint64_t user);
  // A static triangle mesh; many colliders may share one CollisionMesh. Null mesh: invalid id.
  ColliderId AddMesh(const ColliderPose& pose, std::shared_ptr<const CollisionMesh> mesh,
                     uint64_t user);
  // Builds a CollisionMesh for this collider alone; invalid id (and `error`) on bad triangles.
  ColliderId AddMesh(const ColliderPose& pose, std::span<const glm::vec3> vertices,
                     std::span<const uint32_t> indices, uint64_t user,
                     std::string* error = nullptr);
  ColliderId AddCapsule(const ColliderPose& pose, float radius, float height, glm::vec3 center,
                        uint64_t user);
  bool Remove(ColliderId id);

  // Cheap: call it whenever the owner has moved, turned or been scaled.
  bool SetPose(ColliderId id, const ColliderPose& pose);
  bool SetBox(ColliderId id, glm::vec3 center, glm::vec3 size);  // false for other shapes too
  bool SetCapsule(ColliderId id, float radius, float height, glm::vec3 center);
  bool SetEnabled(ColliderId id, bool enabled);
  bool SetTrigger(ColliderId id, bool trigger);

  bool Contains(ColliderId id) const;
  bool IsEnabled(ColliderId id) const;  // false when not contained
  bool IsTrigger(ColliderId id) const;  // false when not contained
  size_t ColliderCount() const;

  // The `user` values of every enabled collider, triggers included, whose shape overlaps the
  // sphere (touching counts; a mesh is its surface only), each once, in the order the colliders
  // were added (a collider removed and added again counts as new). Clears `out` first; allocates
  // nothing once `out` and the world's own scratch space have grown to the largest result.
  // A radius of zero finds what contains the point; a negative or non-finite query finds nothing.
  void OverlapSphere(glm::vec3 center, float radius, std::vector<uint64_t>& out);

  // Moves a capsule collider by `displacement`, resolving collisions with enabled non-trigger
  // colliders other than itself: first out of anything it overlaps, then up by the step offset
  // (when moving sideways), sideways with sliding along walls, and down onto the ground. Walkable
  // ground stops the downward part without sliding, so a constant downward displacement keeps
  // a standing capsule still. Works whether or not the capsule itself is enabled. A non-finite
  // displacement moves nothing. Nullopt when `id` is not a capsule of this world.
  std::optional<MoveResult> MoveCapsule(ColliderId id, glm::vec3 displacement,
                                        const MoveSettings& settings);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
