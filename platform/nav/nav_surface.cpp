/*
 * Bakes the scene's ground and obstacles into a navigation mesh and then drives the agents over
 * it. Agents find their surface through a shared list of enabled ones, and `members_` ties each
 * joined agent to its crowd id and the position last written to its transform. Each frame first
 * warps agents that were moved from outside, then steps the crowd, then writes the results back.
 * That order matters, because the warp check compares against the previous write.
 */
#include "platform/nav/nav_surface.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/device/log.h"
#include "platform/model/model_renderer.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// Enabled surfaces, in the order they were enabled; the first is the scene's.
std::vector<NavSurface*>& Surfaces() {
  static std::vector<NavSurface*> surfaces;
  return surfaces;
}

// A transform moved by game code (a spawn, a teleport) by more than this is warped there.
constexpr float kMovedDistance = 1e-3f;

// The twelve triangles of a box, as corner indices; corner bit 0 = +x, bit 1 = +y, bit 2 = +z.
constexpr std::array<uint32_t, 36> kBoxTriangles = {
    0, 2, 3, 0, 3, 1,  // -z
    4, 5, 7, 4, 7, 6,  // +z
    0, 4, 6, 0, 6, 2,  // -x
    1, 3, 7, 1, 7, 5,  // +x
    0, 1, 5, 0, 5, 4,  // -y
    2, 6, 7, 2, 7, 3,  // +y
};

// Works from the vertices of the rendered model. Each one is transformed in place order, so the
// mesh's own indices stay valid for the new list.
void AddModel(const Transform& transform, const ModelRenderer& model, NavTriangle surface,
              NavGeometry& geometry) {
  const MeshData& mesh = model.mesh();
  if (mesh.vertices.empty()) return;
  const glm::mat4& toWorld = transform.localToWorldMatrix();
  std::vector<glm::vec3> positions;
  positions.reserve(mesh.vertices.size());
  for (const MeshVertex& v : mesh.vertices) {
    positions.push_back(glm::vec3(toWorld * glm::vec4(v.position, 1.0f)));
  }
  geometry.AddMesh(positions, mesh.indices, surface);
}

// The box as it stands in the world, turned and scaled with its object.
void AddBox(const Transform& transform, const BoxCollider& box, NavGeometry& geometry) {
  const glm::mat4& toWorld = transform.localToWorldMatrix();
  const glm::vec3 half = box.size() * 0.5f;
  std::array<glm::vec3, 8> corners;
  for (uint32_t i = 0; i < corners.size(); ++i) {
    // Corner 5 is binary 101, so its signs are (+, -, +): with half sizes (1, 2, 3) around the
    // origin it lies at (1, -2, 3) before the transform.
    const glm::vec3 sign{(i & 1u) ? 1.0f : -1.0f, (i & 2u) ? 1.0f : -1.0f, (i & 4u) ? 1.0f : -1.0f};
    corners[i] = glm::vec3(toWorld * glm::vec4(box.center() + sign * half, 1.0f));
  }
  // Goes in as a mesh because a turned box is no longer axis-aligned, which NavGeometry::AddBox
  // requires.
  geometry.AddMesh(corners, kBoxTriangles, NavTriangle::Obstacle);
}

void AddGroundTree(const Transform& transform, NavGeometry& geometry) {
  // Returns before the children are visited, so an inactive object leaves out its whole subtree.
  if (!transform.gameObject()->activeInHierarchy()) return;
  if (const ModelRenderer* model = transform.GetComponent<ModelRenderer>()) {
    AddModel(transform, *model, NavTriangle::Ground, geometry);
  }
  for (const Transform* child : transform.children()) AddGroundTree(*child, geometry);
}

// The root counts as being under itself, so a ground object's own collider matches as well.
bool IsUnder(const Transform* t, const Transform& root) {
  for (; t != nullptr; t = t->parent()) {
    if (t == &root) return true;
  }
  return false;
}

// Things that walk or are walked by the game carry their collider with them; baking it into
// the mesh would wall them in where they stood when the scene loaded.
bool MovesByItself(const GameObject& object) {
  return object.GetComponent<NavMeshAgent>() != nullptr ||
         object.GetComponent<CharacterController>() != nullptr;
}

}  // namespace

void NavSurface::DeclareFields(Fields<NavSurface>& f) {
  f.Setting("ground", &NavSurface::ground)
      .Setting("cellSize", &NavSurface::cellSize)
      .Setting("agentRadius", &NavSurface::agentRadius)
      .Setting("agentHeight", &NavSurface::agentHeight)
      .Setting("agentMaxClimb", &NavSurface::agentMaxClimb)
      .Setting("maxAgents", &NavSurface::maxAgents)
      .State("polygonCount", &NavSurface::polygonCount_)
      .State("buildMilliseconds", &NavSurface::buildMilliseconds_)
      .Computed("meshFromCache", [](const NavSurface& s) { return s.mesh_.FromCache(); })
      .Computed("agentCount", [](const NavSurface& s) { return s.crowd_.AgentCount(); });
}

NavSurface* NavSurface::Active() {
  const std::vector<NavSurface*>& surfaces = Surfaces();
  // When the first surface is disabled, the next one enabled after it takes its place.
  return surfaces.empty() ? nullptr : surfaces.front();
}

void NavSurface::OnEnable() {
  Surfaces().push_back(this);
  // True only when the surface is enabled again after an earlier build; the mesh is kept while
  // disabled, and only the agents have to rejoin.
  if (built_) JoinWaitingAgents();
}

void NavSurface::OnDisable() {
  std::erase(Surfaces(), this);
  LeaveAll();
}

void NavSurface::Start() {
  EnsureBuilt();
}

bool NavSurface::EnsureBuilt() {
  if (built_) return true;
  // A failure sticks until Rebuild. Update asks every frame, and without this a scene that can't
  // be built would repeat the build and its log message each time.
  if (failed_) return false;
  return Build();
}

bool NavSurface::Rebuild() {
  // Agents leave while their ids still belong to the current crowd. If the build then fails they
  // stay off the mesh with id -1; otherwise they rejoin where their transforms stand.
  LeaveAll();
  built_ = false;
  failed_ = false;
  return Build();
}

void NavSurface::GatherGeometry(NavGeometry& geometry) const {
  for (const Ref<GameObject>& g : ground) {
    if (const GameObject* object = g.get()) AddGroundTree(*object->transform(), geometry);
  }
  for (const Collider* collider : FindObjectsOfType<Collider>()) {
    if (!collider->enabled() || collider->isTrigger) continue;
    const GameObject& object = *collider->gameObject();
    if (MovesByItself(object)) continue;
    // Colliders of ground objects are skipped because their models are already in as ground;
    // adding them again as obstacles would make that same surface unwalkable.
    const bool onGround = std::any_of(ground.begin(), ground.end(), [&](const Ref<GameObject>& g) {
      return g && IsUnder(object.transform(), *g->transform());
    });
    if (onGround) continue;
    if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) {
      AddBox(*object.transform(), *box, geometry);
    } else if (dynamic_cast<const MeshCollider*>(collider) != nullptr) {
      // A mesh collider is represented by the model on the same object and adds nothing without
      // one. Other collider types are ignored.
      if (const ModelRenderer* model = object.GetComponent<ModelRenderer>()) {
        AddModel(*object.transform(), *model, NavTriangle::Obstacle, geometry);
      }
    }
  }
}

bool NavSurface::Build() {
  const auto started = std::chrono::steady_clock::now();
  NavGeometry geometry;
  GatherGeometry(geometry);
  // Values not copied from this component keep their defaults, such as cellHeight 0.2 and a 45
  // degree slope limit.
  NavBuildSettings settings;
  settings.cellSize = cellSize;
  settings.agentRadius = agentRadius;
  settings.agentHeight = agentHeight;
  settings.agentMaxClimb = agentMaxClimb;
  CrowdSettings crowdSettings;
  crowdSettings.maxAgents = maxAgents;
  std::string error;
  // The crowd is set up on the new mesh, so it is only tried once the mesh build succeeded.
  // Whichever step fails fills `error`.
  const bool ok =
      mesh_.Build(geometry, settings, &error) && crowd_.Init(mesh_, crowdSettings, &error);
  buildMilliseconds_ =
      std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!ok) {
    failed_ = true;
    Log::Error("NavSurface on '" + gameObject()->name() + "': " + error);
    return false;
  }
  built_ = true;
  polygonCount_ = mesh_.PolygonCount();
  // A negative maxAgents cast to size_t would become a huge count, so it is clamped to 0 first.
  members_.reserve(static_cast<size_t>(std::max(maxAgents, 0)));
  JoinWaitingAgents();
  return true;
}

void NavSurface::JoinWaitingAgents() {
  for (NavMeshAgent* agent : FindObjectsOfType<NavMeshAgent>()) {
    // The membership check keeps an agent from getting a second crowd entry.
    if (agent->isActiveAndEnabled() && MemberOf(*agent) == nullptr) Join(*agent);
  }
}

NavSurface::Member* NavSurface::MemberOf(const NavMeshAgent& agent) {
  for (Member& m : members_) {
    if (m.agent.get() == &agent) return &m;
  }
  return nullptr;
}

void NavSurface::Join(NavMeshAgent& agent) {
  const glm::vec3 at = agent.transform()->position();
  std::string error;
  const int id = crowd_.AddAgent(at, agent.Params(), &error);
  if (id < 0) {
    // The agent keeps id -1 and is tried again the next time waiting agents are joined.
    Log::Warning("NavMeshAgent on '" + agent.gameObject()->name() + "' stays put: " + error);
    return;
  }
  // The offset keeps the object's pivot at its height over the mesh: a transform at y = 1.0 placed
  // on the mesh at y = 0.1 gets 0.9, and at mesh height 0.5 it is written back at 1.4.
  members_.push_back({&agent, id, at, at.y - crowd_.Position(id).y});
  agent.agentId_ = id;
  agent.appliedSpeed_ = agent.speed;
  if (agent.hasDestination_) crowd_.SetDestination(id, agent.destination_);
}

void NavSurface::Leave(NavMeshAgent& agent) {
  for (size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].agent.get() != &agent) continue;
    crowd_.RemoveAgent(members_[i].id);
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  agent.agentId_ = -1;
}

void NavSurface::LeaveAll() {
  for (Member& m : members_) {
    crowd_.RemoveAgent(m.id);
    // The reference is empty when the agent is gone, but its crowd entry is removed all the same.
    if (NavMeshAgent* agent = m.agent.get()) agent->agentId_ = -1;
  }
  members_.clear();
}

void NavSurface::Update() {
  if (!EnsureBuilt()) return;
  WarpMovedAgents();
  crowd_.Update(Time::deltaTime());
  WriteBack();
}

void NavSurface::WarpMovedAgents() {
  for (Member& m : members_) {
    const NavMeshAgent* agent = m.agent.get();
    if (agent == nullptr) continue;
    const glm::vec3 at = agent->transform()->position();
    if (glm::distance(at, m.written) <= kMovedDistance) continue;
    // The offset is measured anew only after a successful warp. Otherwise the old one stays, and
    // WriteBack puts the transform back at the crowd's position.
    if (crowd_.Warp(m.id, at)) m.heightOffset = at.y - crowd_.Position(m.id).y;
    m.written = at;
  }
}

void NavSurface::WriteBack() {
  for (Member& m : members_) {
    const NavMeshAgent* agent = m.agent.get();
    if (agent == nullptr) continue;
    Transform& t = *agent->transform();
    const glm::vec3 p = crowd_.Position(m.id);
    m.written = {p.x, p.y + m.heightOffset, p.z};
    t.SetPosition(m.written);
    const glm::vec3 facing = crowd_.Facing(m.id);
    // Yaw 0 faces +Z, so the arguments are x, then z: a facing of (1, 0, 0) gives 90 degrees,
    // which turns +Z to +X.
    const float yaw = std::atan2(facing.x, facing.z);
    t.SetRotation(glm::angleAxis(yaw, glm::vec3{0.0f, 1.0f, 0.0f}));
  }
}

}  // namespace squall
