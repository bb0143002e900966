#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/nav/nav_mesh.h"

class dtCrowd;
struct dtCrowdAgent;

namespace squall {

// How one agent moves. Speeds in world units per second, turning in degrees per second.
struct AgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;              // top speed along the path
  float acceleration = 8.0f;       // both speeding up and braking
  float angularSpeedDeg = 120.0f;  // how fast the facing turns toward the motion
  float stoppingDistance = 0.0f;   // the agent brakes to a stop this far from its goal
};

struct CrowdSettings {
  int maxAgents = 64;
  float maxAgentRadius = 2.0f;  // the largest radius any agent will be given
  // A destination that moves less than this from the current one slides the end of the existing
  // path along; a larger move plans a new path.
  float replanDistance = 1.0f;
  // How far from the mesh, per axis, a spawn point or destination may lie and still be snapped
  // onto it.
  glm::vec3 searchExtents{4.0f, 4.0f, 4.0f};
};

// Agents walking a NavMesh: each accelerates toward its destination up to its speed, brakes to
// stop within its stopping distance, turns its facing at a limited rate and steers around the
// others. Ids carry a generation, so an id of a removed agent stays dead even after its slot is
// reused; operations on such an id do nothing and queries return zero/false.
//
// The mesh must outlive the crowd. If the mesh is rebuilt, the next call that changes the crowd
// re-places every agent on the new mesh at its last position and plans its destination again;
// an agent whose position is no longer walkable stays put, off the mesh, until it is warped.
class NavCrowd {
 public:
  NavCrowd();
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Binds the crowd to a built mesh, removing any agents. On failure returns false and fills
  // `error` with "function: what (value)".
  bool Init(const NavMesh& mesh, const CrowdSettings& settings, std::string* error);

  // Places an agent at the walkable point nearest `position`. Returns its id, or -1 with `error`
  // filled when the crowd is full, the point is off the mesh or the parameters are invalid.
  int AddAgent(glm::vec3 position, const AgentParams& params, std::string* error = nullptr);
  void RemoveAgent(int id);
  bool IsValid(int id) const;
  int AgentCount() const;

  // Sends the agent toward the walkable point nearest `goal`. Calling it again with the same
  // point costs nothing, a small move slides the current path's end, and only a move beyond
  // replanDistance plans anew. The agent keeps its path while it is not called again.
  bool SetDestination(int id, glm::vec3 goal, std::string* error = nullptr);
  // Drops the destination; the agent brakes to a stop.
  void ResetPath(int id);
  // New movement parameters, effective from the next Update (e.g. a higher speed).
  bool SetParams(int id, const AgentParams& params, std::string* error = nullptr);
  // Moves the agent at once to the walkable point nearest `position`, at rest, keeping its
  // destination. On failure the agent stays where it was.
  bool Warp(int id, glm::vec3 position, std::string* error = nullptr);

  // Advances every agent by dt seconds. Allocates nothing. New paths are planned a few agents
  // an update, in the order they were asked for, so that no update plans for all at once.
  void Update(float dt);

  glm::vec3 Position(int id) const;
  glm::vec3 Velocity(int id) const;
  // Unit direction on the ground plane the agent faces; starts along +Z.
  glm::vec3 Facing(int id) const;
  AgentParams Params(int id) const;
  // The destination as snapped onto the mesh.
  glm::vec3 Destination(int id) const;
  // A path to the destination has been planned (complete, or to the nearest reachable point).
  bool HasPath(int id) const;
  // A destination is set but its path is still being planned.
  bool PathPending(int id) const;
  // Stopped within its stopping distance of the end of its path.
  bool HasArrived(int id) const;
  // Along the path to its end; infinity while planning, 0 without a destination.
  float RemainingDistance(int id) const;
  // How many paths have been planned from scratch for this agent, for diagnostics.
  int PlanCount(int id) const;

 private:
  struct Agent;
  struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const;
  };

  Agent* Find(int id);
  const Agent* Find(int id) const;
  bool CreateCrowd(std::string* error);
  bool Place(Agent& agent, glm::vec3 position, const char* function, std::string* error);
  void Plan(Agent& agent);
  // Hands up to `room` waiting plans to Detour; says how many it did.
  int StartPlans(int room);
  bool SlideGoal(Agent& agent, glm::vec3 goal);
  void ApplySpeed(Agent& agent, float speed);
  void Steer(Agent& agent, float dt);
  void TrackProgress(Agent& agent, glm::vec3 position, float dt);
  void ChooseAvoidance();
  bool ShouldStop(const Agent& agent, const dtCrowdAgent& ag, float remaining) const;
  float BrakingSpeed(const Agent& agent, const dtCrowdAgent& ag, float remaining) const;
  void Turn(Agent& agent, float dt) const;
  // Follows a rebuild of the mesh before anything touches it.
  void Sync();
  void Rebind();

  const NavMesh* mesh_ = nullptr;
  uint32_t meshGeneration_ = 0;
  CrowdSettings settings_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::vector<Agent> agents_;
  uint64_t planRequests_ = 0;
};

}  // namespace squall
