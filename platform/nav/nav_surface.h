#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class GameObject;
class NavMeshAgent;
class Transform;

// The navigation of one scene: the walkable mesh and the crowd of agents walking it.
//
// The mesh is built from the scene as it stands once every object is awake: on the first use
// (an agent's destination, a SamplePosition) or at the latest in this component's first frame.
// Walkable ground = the models of the objects in `ground` (and their children); obstacles =
// every other enabled, non-trigger box or mesh collider, except those of things that move by
// themselves (navigation agents, character controllers). A failed build is logged; agents then
// stand still and SamplePosition finds nothing.
//
// Every frame it steps the crowd once and writes each agent's position and facing (yaw only)
// back to its transform. An agent whose transform was moved by someone else since the last
// write is warped to where it was put.
class NavSurface : public Component {
 public:
  static void DeclareFields(Fields<NavSurface>& f);

  std::vector<Ref<GameObject>> ground;
  float cellSize = 0.3f;
  float agentRadius = 0.6f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.5f;
  int maxAgents = 128;

  // The surface of the running scene (the first one enabled), or nullptr.
  static NavSurface* Active();

  // Builds the mesh unless it is built already or its build failed. True when built.
  bool EnsureBuilt();
  // Builds again from the scene as it stands now; the agents are placed on the new mesh.
  bool Rebuild();
  bool IsBuilt() const { return built_; }
  const NavMesh& mesh() const { return mesh_; }
  const NavCrowd& crowd() const { return crowd_; }
  int polygonCount() const { return polygonCount_; }
  float buildMilliseconds() const { return buildMilliseconds_; }

  // The triangles a build would use: ground models and obstacle boxes and meshes, world space.
  void GatherGeometry(NavGeometry& geometry) const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  friend class NavMeshAgent;
  struct Member {
    Ref<NavMeshAgent> agent;
    int id = -1;
    glm::vec3 written{0.0f};    // the transform position last written back
    float heightOffset = 0.0f;  // the transform's height above the mesh when placed
  };

  bool Build();
  void Join(NavMeshAgent& agent);
  void Leave(NavMeshAgent& agent);
  void LeaveAll();
  void JoinWaitingAgents();
  Member* MemberOf(const NavMeshAgent& agent);
  void WarpMovedAgents();
  void WriteBack();

  // The crowd refers to the mesh, so the mesh is declared first and outlives it.
  NavMesh mesh_;
  NavCrowd crowd_;
  std::vector<Member> members_;
  bool built_ = false;
  bool failed_ = false;
  int polygonCount_ = 0;
  float buildMilliseconds_ = 0.0f;
};

}  // namespace squall
