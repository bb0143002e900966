#pragma once

#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/nav/nav_crowd.h"
#include "platform/scene/component.h"

namespace squall {

// Moves its object along the navigation mesh of the scene toward a destination, accelerating,
// turning and keeping clear of other agents. Without a new destination it keeps its last path.
// It joins the scene's NavSurface when enabled (where its transform stands) and leaves it when
// disabled or destroyed; the surface moves the transform. A change of `speed` takes effect in
// the next frame.
class NavMeshAgent : public Component {
 public:
  static void DeclareFields(Fields<NavMeshAgent>& f);

  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;

  // False when the point can't be reached from the mesh (or the agent is not on it). The
  // destination is kept either way and used once the agent gets onto the mesh.
  bool SetDestination(glm::vec3 target);
  glm::vec3 destination() const { return destination_; }
  bool hasPath() const;
  glm::vec3 velocity() const;
  // Placed on the scene's navigation mesh.
  bool isOnNavMesh() const { return agentId_ >= 0; }
  // Along the path to the destination; 0 without one or off the mesh.
  float remainingDistance() const;
  // The movement parameters these fields describe.
  AgentParams Params() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class NavSurface;
  int agentId_ = -1;
  glm::vec3 destination_{0.0f};
  bool hasDestination_ = false;
  float appliedSpeed_ = -1.0f;
};

// Nearest point of the scene's walkable mesh to `source` within `maxDistance` (all areas). When
// there is none (or no mesh), returns false and `hit` reads {source, 0, false}.
struct NavMeshHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;
  bool hit = false;
};
bool SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance);

}  // namespace squall
