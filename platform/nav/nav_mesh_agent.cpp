/*
 * Holds an agent's settings and its wanted destination, while the scene's NavSurface owns the
 * crowd and moves the transform. The link between them is agentId_: the surface sets it when the
 * agent joins, and -1 means the agent is not on the mesh, in which case the queries answer with
 * false or zero.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <glm/geometric.hpp>

#include "platform/nav/nav_surface.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// The scene's surface with its mesh built, or nullptr when there is none or its build failed.
NavSurface* BuiltSurface() {
  NavSurface* surface = NavSurface::Active();
  // The first call may run the whole mesh build, which also lets waiting agents join.
  return surface != nullptr && surface->EnsureBuilt() ? surface : nullptr;
}

}  // namespace

void NavMeshAgent::DeclareFields(Fields<NavMeshAgent>& f) {
  f.Setting("speed", &NavMeshAgent::speed)
      .Setting("angularSpeed", &NavMeshAgent::angularSpeed)
      .Setting("acceleration", &NavMeshAgent::acceleration)
      .Setting("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Setting("radius", &NavMeshAgent::radius)
      .Setting("height", &NavMeshAgent::height)
      .State("destination", &NavMeshAgent::destination_)
      .Computed("isOnNavMesh", [](const NavMeshAgent& a) { return a.isOnNavMesh(); })
      .Computed("hasPath", [](const NavMeshAgent& a) { return a.hasPath(); });
}

AgentParams NavMeshAgent::Params() const {
  AgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.angularSpeedDeg = angularSpeed;
  p.stoppingDistance = stoppingDistance;
  return p;
}

void NavMeshAgent::OnEnable() {
  // Before the mesh exists the surface takes every waiting agent in when it builds.
  NavSurface* surface = NavSurface::Active();
  if (surface != nullptr && surface->IsBuilt()) surface->Join(*this);
}

void NavMeshAgent::OnDisable() {
  if (NavSurface* surface = NavSurface::Active()) surface->Leave(*this);
  // Leave resets it too; this covers the case of no active surface. The destination is kept, so
  // joining again resumes it.
  agentId_ = -1;
}

void NavMeshAgent::Update() {
  // Only `speed` is watched, but SetParams sends all the parameters, so other fields changed
  // meanwhile go along with it.
  if (agentId_ < 0 || speed == appliedSpeed_) return;
  if (NavSurface* surface = NavSurface::Active()) {
    surface->crowd_.SetParams(agentId_, Params());
    appliedSpeed_ = speed;
  }
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  // Stored before the surface is asked for: if that call builds the mesh, this agent may join
  // during it, and Join passes on the stored destination. For the same reason agentId_ is read
  // only afterwards.
  destination_ = target;
  hasDestination_ = true;
  NavSurface* surface = BuiltSurface();
  if (surface == nullptr || agentId_ < 0) return false;
  return surface->crowd_.SetDestination(agentId_, target);
}

bool NavMeshAgent::hasPath() const {
  // Uses Active rather than BuiltSurface, so reading an agent's state never sets off a build.
  const NavSurface* surface = NavSurface::Active();
  return surface != nullptr && agentId_ >= 0 && surface->crowd().HasPath(agentId_);
}

glm::vec3 NavMeshAgent::velocity() const {
  const NavSurface* surface = NavSurface::Active();
  return surface != nullptr && agentId_ >= 0 ? surface->crowd().Velocity(agentId_) : glm::vec3{0};
}

float NavMeshAgent::remainingDistance() const {
  const NavSurface* surface = NavSurface::Active();
  if (surface == nullptr || agentId_ < 0 || !hasDestination_) return 0.0f;
  return surface->crowd().RemainingDistance(agentId_);
}

bool SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance) {
  // Filled in first, so every failing return leaves the documented miss values.
  hit = {source, 0.0f, false};
  const NavSurface* surface = BuiltSurface();
  glm::vec3 found{0.0f};
  if (surface == nullptr || !surface->mesh().SamplePosition(source, maxDistance, &found)) {
    return false;
  }
  hit = {found, glm::distance(source, found), true};
  return true;
}

}  // namespace squall
