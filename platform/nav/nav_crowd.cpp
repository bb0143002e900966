#include "platform/nav/nav_crowd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "platform/nav/nav_error.h"

namespace squall {

namespace {

using nav_error::Fail;
using nav_error::Text;

// Ids are (generation << kSlotBits) | slot; generations run 1..kMaxGeneration so ids stay positive.
constexpr int kSlotBits = 16;
constexpr int kMaxSlots = 1 << kSlotBits;
constexpr uint16_t kMaxGeneration = 0x7fff;
// A destination repeated within this distance is the same destination.
constexpr float kSameGoal = 0.01f;
// Arrival is declared this close beyond the stopping distance, so that braking, which only
// approaches its end point, ends in a finite time.
constexpr float kArriveSlack = 0.05f;
// Moving this far counts as progress.
constexpr float kProgressStep = 0.05f;
// An agent that has not moved for this long while trying to, within this many of its radii of
// the end of its path, has found the goal taken by others.
constexpr float kStallTime = 0.5f;
constexpr float kCrowdedGoalRadii = 4.0f;
// Below this speed the motion has no reliable direction to turn the facing toward.
constexpr float kTurnMinSpeed = 0.05f;
// Detour searches the first stretch of every path it is asked for in the update that takes the
// request. Requests are handed over a few an update, the longest waiting first, so that a crowd
// all choosing goals at once (a match's start) spreads its planning over at most this many
// updates. Never fewer than four an update: with two, bots chasing the player waited often
// enough to catch it about a third as often over the locations' seeded matches.
constexpr int kPlanSpreadUpdates = 8;
constexpr int kMinPlansPerUpdate = 4;

constexpr unsigned char kSteering = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                    DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                                    DT_CROWD_SEPARATION;

dtCrowdAgentParams ToDetour(const AgentParams& params, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = params.radius;
  p.height = params.height;
  p.maxAcceleration = params.acceleration;
  p.maxSpeed = maxSpeed;
  // Neighbours and path shortcuts are looked for within a few body widths.
  p.collisionQueryRange = params.radius * 12.0f;
  p.pathOptimizationRange = params.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = kSteering;
  return p;
}

bool ValidateParams(const AgentParams& p, float maxRadius, const char* function,
                    std::string* error) {
  using nav_error::kNoLimit;
  const nav_error::Range ranges[] = {
      {"radius", p.radius, 0.0f, true, maxRadius, "in (0, maxAgentRadius]"},
      {"height", p.height, 0.0f, true, kNoLimit, "> 0"},
      {"speed", p.speed, 0.0f, false, kNoLimit, ">= 0"},
      {"acceleration", p.acceleration, 0.0f, true, kNoLimit, "> 0"},
      {"angularSpeedDeg", p.angularSpeedDeg, 0.0f, false, kNoLimit, ">= 0"},
      {"stoppingDistance", p.stoppingDistance, 0.0f, false, kNoLimit, ">= 0"},
  };
  return nav_error::CheckRanges(ranges, function, error);
}

glm::vec3 Vec(const float* v) {
  return {v[0], v[1], v[2]};
}

// Length of the known part of the path: from the agent through its next corners.
float CornerPathLength(const dtCrowdAgent& ag) {
  float length = 0.0f;
  glm::vec3 from = Vec(ag.npos);
  for (int i = 0; i < ag.ncorners; ++i) {
    const glm::vec3 corner = Vec(&ag.cornerVerts[i * 3]);
    length += glm::distance(from, corner);
    from = corner;
  }
  return length;
}

bool EndInSight(const dtCrowdAgent& ag) {
  return ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
}

bool IsPlanning(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The walkable point nearest `point` within `extents` per axis, over all areas.
bool Snap(const dtCrowd& crowd, glm::vec3 extents, glm::vec3 point, glm::vec3* out,
          dtPolyRef* ref) {
  *ref = 0;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
  crowd.getNavMeshQuery()->findNearestPoly(&point.x, &extents.x, crowd.getFilter(0), ref, &out->x);
  return *ref != 0 && nav_error::WithinBox(*out, point, extents);
}

float WrapAngle(float a) {
  constexpr float kPi = 3.14159265358979f;
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

}  // namespace

struct NavCrowd::Agent {
  bool used = false;
  uint16_t generation = 0;
  int crowdIndex = -1;  // -1 while the agent is not on the mesh
  AgentParams params;
  float appliedSpeed = -1.0f;  // the top speed last handed to the crowd
  glm::vec3 position{};
  glm::vec3 facing{0.0f, 0.0f, 1.0f};
  bool hasGoal = false;
  glm::vec3 requested{};  // the destination as given
  glm::vec3 goal{};       // ... and snapped onto the mesh
  dtPolyRef goalRef = 0;
  bool arrived = false;
  glm::vec3 pathEnd{};    // end of the path it arrived at
  glm::vec3 restPoint{};  // where it was when it arrived
  glm::vec3 anchor{};     // where it last made progress
  float stalled = 0.0f;   // seconds since then
  int planCount = 0;
  uint64_t planWaiting = 0;  // when its plan was asked for (for the order); 0: none waiting
};

void NavCrowd::CrowdDeleter::operator()(dtCrowd* crowd) const {
  dtFreeCrowd(crowd);
}

NavCrowd::NavCrowd() = default;
NavCrowd::~NavCrowd() = default;

bool NavCrowd::Init(const NavMesh& mesh, const CrowdSettings& settings, std::string* error) {
  if (!mesh.IsBuilt()) return Fail(error, "NavCrowd::Init: the mesh is not built");
  const nav_error::Range ranges[] = {
      {"maxAgents", static_cast<float>(settings.maxAgents), 1.0f, false,
       static_cast<float>(kMaxSlots - 1), "in [1, 65535]"},
      {"maxAgentRadius", settings.maxAgentRadius, 0.0f, true, nav_error::kNoLimit, "> 0"},
      {"replanDistance", settings.replanDistance, 0.0f, false, nav_error::kNoLimit, ">= 0"},
      {"searchExtents.x", settings.searchExtents.x, 0.0f, true, nav_error::kNoLimit, "> 0"},
      {"searchExtents.y", settings.searchExtents.y, 0.0f, true, nav_error::kNoLimit, "> 0"},
      {"searchExtents.z", settings.searchExtents.z, 0.0f, true, nav_error::kNoLimit, "> 0"},
  };
  if (!nav_error::CheckRanges(ranges, "NavCrowd::Init", error)) return false;
  mesh_ = &mesh;
  meshGeneration_ = mesh.Generation();
  settings_ = settings;
  // Generations survive, so ids handed out before stay dead.
  for (Agent& agent : agents_) agent.used = false;
  agents_.resize(static_cast<size_t>(settings.maxAgents));
  return CreateCrowd(error);
}

bool NavCrowd::CreateCrowd(std::string* error) {
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(settings_.maxAgents, settings_.maxAgentRadius, mesh_->mesh_.get())) {
    crowd_.reset();
    return Fail(error, "dtCrowd::init: could not set up the crowd (" +
                           std::to_string(settings_.maxAgents) + " agents)");
  }
  return true;
}

NavCrowd::Agent* NavCrowd::Find(int id) {
  return const_cast<Agent*>(static_cast<const NavCrowd*>(this)->Find(id));
}

const NavCrowd::Agent* NavCrowd::Find(int id) const {
  if (id < 0) return nullptr;
  const auto slot = static_cast<size_t>(id & (kMaxSlots - 1));
  const auto generation = static_cast<uint16_t>(id >> kSlotBits);
  if (slot >= agents_.size()) return nullptr;
  const Agent& agent = agents_[slot];
  return agent.used && agent.generation == generation ? &agent : nullptr;
}

bool NavCrowd::IsValid(int id) const {
  return Find(id) != nullptr;
}

int NavCrowd::AgentCount() const {
  return static_cast<int>(
      std::count_if(agents_.begin(), agents_.end(), [](const Agent& a) { return a.used; }));
}

bool NavCrowd::Place(Agent& agent, glm::vec3 position, const char* function, std::string* error) {
  glm::vec3 snapped{};
  dtPolyRef ref = 0;
  if (!Snap(*crowd_, settings_.searchExtents, position, &snapped, &ref)) {
    return Fail(error, std::string(function) + ": no walkable point near " + Text(position) +
                           " (within " + Text(settings_.searchExtents) + ")");
  }
  const dtCrowdAgentParams params = ToDetour(agent.params, agent.params.speed);
  const int index = crowd_->addAgent(&snapped.x, &params);
  if (index < 0) {
    return Fail(error, std::string(function) + ": the crowd is full (" +
                           std::to_string(settings_.maxAgents) + " agents)");
  }
  agent.crowdIndex = index;
  agent.appliedSpeed = agent.params.speed;
  agent.position = Vec(crowd_->getAgent(index)->npos);
  return true;
}

int NavCrowd::AddAgent(glm::vec3 position, const AgentParams& params, std::string* error) {
  Sync();
  if (!crowd_) {
    Fail(error, "NavCrowd::AddAgent: the crowd is not initialised");
    return -1;
  }
  if (!ValidateParams(params, settings_.maxAgentRadius, "NavCrowd::AddAgent", error)) return -1;
  const auto free =
      std::find_if(agents_.begin(), agents_.end(), [](const Agent& a) { return !a.used; });
  if (free == agents_.end()) {
    Fail(error, "NavCrowd::AddAgent: the crowd is full (" + std::to_string(settings_.maxAgents) +
                    " agents)");
    return -1;
  }
  const uint16_t generation = free->generation % kMaxGeneration + 1;
  *free = Agent{};
  free->generation = generation;
  free->params = params;
  if (!Place(*free, position, "NavCrowd::AddAgent", error)) return -1;
  free->used = true;
  return (generation << kSlotBits) | static_cast<int>(free - agents_.begin());
}

void NavCrowd::RemoveAgent(int id) {
  Sync();
  Agent* agent = Find(id);
  if (!agent) return;
  if (agent->crowdIndex >= 0) crowd_->removeAgent(agent->crowdIndex);
  agent->crowdIndex = -1;
  agent->used = false;
}

bool NavCrowd::SetDestination(int id, glm::vec3 goal, std::string* error) {
  Sync();
  Agent* agent = Find(id);
  if (!agent)
    return Fail(error, "NavCrowd::SetDestination: unknown agent (" + std::to_string(id) + ")");
  if (agent->crowdIndex < 0) {
    return Fail(error,
                "NavCrowd::SetDestination: the agent is off the mesh (" + std::to_string(id) + ")");
  }
  // Bots set their destination every frame; the same point again must cost nothing.
  if (agent->hasGoal && glm::distance(goal, agent->requested) <= kSameGoal) return true;
  glm::vec3 snapped{};
  dtPolyRef ref = 0;
  if (!Snap(*crowd_, settings_.searchExtents, goal, &snapped, &ref)) {
    // Bots may ask for an unreachable goal every frame: build the message only when wanted.
    if (error == nullptr) return false;
    return Fail(error, "NavCrowd::SetDestination: no walkable point near " + Text(goal) +
                           " (within " + Text(settings_.searchExtents) + ")");
  }
  const bool hadGoal = agent->hasGoal;
  agent->requested = goal;
  agent->hasGoal = true;
  if (hadGoal && glm::distance(snapped, agent->goal) <= settings_.replanDistance &&
      SlideGoal(*agent, snapped)) {
    return true;
  }
  agent->goal = snapped;
  agent->goalRef = ref;
  Plan(*agent);
  return true;
}

// The plan starts at the next update with room for it (see StartPlans); until then the agent
// keeps to the path it has, and a new goal asked for meanwhile keeps its place in the line.
void NavCrowd::Plan(Agent& agent) {
  agent.arrived = false;
  ++agent.planCount;
  if (agent.planWaiting == 0) agent.planWaiting = ++planRequests_;
}

int NavCrowd::StartPlans(int room) {
  int started = 0;
  for (; started < room; ++started) {
    Agent* first = nullptr;
    for (Agent& agent : agents_) {
      if (agent.used && agent.planWaiting != 0 && agent.crowdIndex >= 0 &&
          (first == nullptr || agent.planWaiting < first->planWaiting)) {
        first = &agent;
      }
    }
    if (first == nullptr) break;
    first->planWaiting = 0;
    crowd_->requestMoveTarget(first->crowdIndex, first->goalRef, &first->goal.x);
    first->anchor = first->position;
    first->stalled = 0.0f;
    ApplySpeed(*first, first->params.speed);
  }
  return started;
}

// Moves the end of the agent's current path to a nearby goal without planning again, the way a
// chased target that moves a little each frame is best followed.
bool NavCrowd::SlideGoal(Agent& agent, glm::vec3 goal) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex);
  if (agent.planWaiting != 0 || agent.arrived || ag->targetState != DT_CROWDAGENT_TARGET_VALID ||
      ag->partial)
    return false;
  if (!ag->corridor.moveTargetPosition(&goal.x, mesh_->query_.get(), crowd_->getFilter(0))) {
    return false;
  }
  const glm::vec3 end = Vec(ag->corridor.getTarget());
  // Blocked on the way (around a corner, say): the corridor no longer leads to the goal, and
  // the plan that follows replaces it.
  if (glm::distance(glm::vec2(end.x, end.z), glm::vec2(goal.x, goal.z)) > kSameGoal) return false;
  std::copy_n(&goal.x, 3, ag->targetPos);
  ag->targetRef = ag->corridor.getLastPoly();
  agent.goal = goal;
  agent.goalRef = ag->targetRef;
  return true;
}

void NavCrowd::ResetPath(int id) {
  Sync();
  Agent* agent = Find(id);
  if (!agent) return;
  agent->hasGoal = false;
  agent->arrived = false;
  agent->planWaiting = 0;
  if (agent->crowdIndex >= 0) crowd_->resetMoveTarget(agent->crowdIndex);
}

bool NavCrowd::SetParams(int id, const AgentParams& params, std::string* error) {
  Sync();
  Agent* agent = Find(id);
  if (!agent) return Fail(error, "NavCrowd::SetParams: unknown agent (" + std::to_string(id) + ")");
  if (!ValidateParams(params, settings_.maxAgentRadius, "NavCrowd::SetParams", error)) {
    return false;
  }
  agent->params = params;
  agent->appliedSpeed = -1.0f;  // radius or acceleration may have changed as well
  if (agent->crowdIndex >= 0) ApplySpeed(*agent, params.speed);
  return true;
}

void NavCrowd::ApplySpeed(Agent& agent, float speed) {
  if (std::abs(speed - agent.appliedSpeed) < 1e-4f) return;
  const dtCrowdAgentParams params = ToDetour(agent.params, speed);
  crowd_->updateAgentParameters(agent.crowdIndex, &params);
  agent.appliedSpeed = speed;
}

bool NavCrowd::Warp(int id, glm::vec3 position, std::string* error) {
  Sync();
  Agent* agent = Find(id);
  if (!agent) return Fail(error, "NavCrowd::Warp: unknown agent (" + std::to_string(id) + ")");
  glm::vec3 snapped{};
  dtPolyRef ref = 0;
  if (!Snap(*crowd_, settings_.searchExtents, position, &snapped, &ref)) {
    return Fail(error, "NavCrowd::Warp: no walkable point near " + Text(position) + " (within " +
                           Text(settings_.searchExtents) + ")");
  }
  // Re-adding is the one way Detour offers to drop an agent's corridor and velocity together.
  if (agent->crowdIndex >= 0) crowd_->removeAgent(agent->crowdIndex);
  agent->crowdIndex = -1;
  if (!Place(*agent, snapped, "NavCrowd::Warp", error)) return false;
  if (agent->hasGoal) Plan(*agent);
  return true;
}

void NavCrowd::Update(float dt) {
  Sync();
  if (!crowd_ || !(dt > 0.0f)) return;
  const int agents = AgentCount();
  int room = std::max(kMinPlansPerUpdate, (agents + kPlanSpreadUpdates - 1) / kPlanSpreadUpdates);
  room -= StartPlans(room);
  for (Agent& agent : agents_) {
    if (agent.used && agent.crowdIndex >= 0) Steer(agent, dt);
  }
  StartPlans(room);  // an agent pushed off its resting spot walks back in this same update
  ChooseAvoidance();
  crowd_->update(dt, nullptr);
  for (Agent& agent : agents_) {
    if (!agent.used || agent.crowdIndex < 0) continue;
    agent.position = Vec(crowd_->getAgent(agent.crowdIndex)->npos);
    Turn(agent, dt);
  }
}

// Most of the time an agent has nobody and no wall within its query range, and sampling
// velocities around nothing only returns the velocity it wanted: that sampling, the crowd's
// dearest step, runs only for agents that had a neighbour or a wall segment near them in the
// last update (a neighbour enters the range a dozen radii away, so one frame late is soon enough).
void NavCrowd::ChooseAvoidance() {
  for (const Agent& agent : agents_) {
    if (!agent.used || agent.crowdIndex < 0) continue;
    dtCrowdAgent& ag = *crowd_->getEditableAgent(agent.crowdIndex);
    const bool near = ag.nneis > 0 || ag.boundary.getSegmentCount() > 0;
    ag.params.updateFlags = near ? kSteering : kSteering & ~DT_CROWD_OBSTACLE_AVOIDANCE;
  }
}

// Arrival and braking, decided before Detour moves the agents.
void NavCrowd::Steer(Agent& agent, float dt) {
  if (!agent.hasGoal || agent.planWaiting != 0) return;
  const dtCrowdAgent& ag = *crowd_->getAgent(agent.crowdIndex);
  if (agent.arrived) {
    // Pushed off its spot by the others: walk back.
    if (glm::distance(Vec(ag.npos), agent.restPoint) > agent.params.radius) Plan(agent);
    return;
  }
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return;
  const float remaining = CornerPathLength(ag);
  TrackProgress(agent, Vec(ag.npos), dt);
  if (ShouldStop(agent, ag, remaining)) {
    agent.pathEnd = ag.ncorners == 0 ? Vec(ag.npos) : Vec(&ag.cornerVerts[(ag.ncorners - 1) * 3]);
    agent.restPoint = Vec(ag.npos);
    agent.arrived = true;
    crowd_->resetMoveTarget(agent.crowdIndex);  // zero desired velocity: brakes at `acceleration`
    return;
  }
  ApplySpeed(agent, EndInSight(ag) ? BrakingSpeed(agent, ag, remaining) : agent.params.speed);
}

void NavCrowd::TrackProgress(Agent& agent, glm::vec3 position, float dt) {
  if (glm::distance(position, agent.anchor) > kProgressStep) {
    agent.anchor = position;
    agent.stalled = 0.0f;
  } else {
    agent.stalled += dt;
  }
}

bool NavCrowd::ShouldStop(const Agent& agent, const dtCrowdAgent& ag, float remaining) const {
  if (ag.ncorners == 0) return true;  // standing on the end of the path
  if (!EndInSight(ag)) return false;
  const float stop = agent.params.stoppingDistance;
  if (remaining <= stop + kArriveSlack) return true;
  // Others already hold the goal: rest beside them instead of pushing forever.
  return remaining <= stop + kCrowdedGoalRadii * agent.params.radius && agent.stalled >= kStallTime;
}

// The top speed that still stops at the stopping distance. Detour itself scales the speed down
// over the last two radii of the path; that scale is divided out again (within the top speed) so
// that the braking curve alone decides how the agent comes in.
float NavCrowd::BrakingSpeed(const Agent& agent, const dtCrowdAgent& ag, float remaining) const {
  const AgentParams& p = agent.params;
  const float brake =
      std::sqrt(2.0f * p.acceleration * std::max(0.0f, remaining - p.stoppingDistance));
  const glm::vec3 end = Vec(&ag.cornerVerts[(ag.ncorners - 1) * 3]);
  const float toEnd = glm::distance(glm::vec2(ag.npos[0], ag.npos[2]), glm::vec2(end.x, end.z));
  const float detourScale = std::clamp(toEnd / (2.0f * p.radius), 1e-3f, 1.0f);
  return std::min(p.speed, brake / detourScale);
}

void NavCrowd::Turn(Agent& agent, float dt) const {
  const float* vel = crowd_->getAgent(agent.crowdIndex)->vel;
  const glm::vec2 motion{vel[0], vel[2]};
  if (glm::length(motion) < kTurnMinSpeed) return;
  const float current = std::atan2(agent.facing.x, agent.facing.z);
  const float wanted = std::atan2(motion.x, motion.y);
  const float step = glm::radians(agent.params.angularSpeedDeg) * dt;
  const float angle = current + std::clamp(WrapAngle(wanted - current), -step, step);
  agent.facing = {std::sin(angle), 0.0f, std::cos(angle)};
}

void NavCrowd::Sync() {
  if (crowd_ && mesh_->Generation() != meshGeneration_) Rebind();
}

void NavCrowd::Rebind() {
  meshGeneration_ = mesh_->Generation();
  for (Agent& agent : agents_) agent.crowdIndex = -1;
  if (!CreateCrowd(nullptr)) return;
  for (Agent& agent : agents_) {
    if (!agent.used || !Place(agent, agent.position, "NavCrowd::Update", nullptr)) continue;
    glm::vec3 snapped{};
    if (agent.hasGoal &&
        Snap(*crowd_, settings_.searchExtents, agent.requested, &snapped, &agent.goalRef)) {
      agent.goal = snapped;
      Plan(agent);
    } else {
      agent.hasGoal = false;
    }
  }
}

glm::vec3 NavCrowd::Position(int id) const {
  const Agent* agent = Find(id);
  return agent ? agent->position : glm::vec3{};
}

glm::vec3 NavCrowd::Velocity(int id) const {
  const Agent* agent = Find(id);
  if (!agent || agent->crowdIndex < 0) return {};
  return Vec(crowd_->getAgent(agent->crowdIndex)->vel);
}

glm::vec3 NavCrowd::Facing(int id) const {
  const Agent* agent = Find(id);
  return agent ? agent->facing : glm::vec3{};
}

AgentParams NavCrowd::Params(int id) const {
  const Agent* agent = Find(id);
  return agent ? agent->params : AgentParams{};
}

glm::vec3 NavCrowd::Destination(int id) const {
  const Agent* agent = Find(id);
  return agent && agent->hasGoal ? agent->goal : glm::vec3{};
}

bool NavCrowd::HasPath(int id) const {
  const Agent* agent = Find(id);
  if (!agent || !agent->hasGoal || agent->crowdIndex < 0 || agent->planWaiting != 0) return false;
  return agent->arrived ||
         crowd_->getAgent(agent->crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::PathPending(int id) const {
  const Agent* agent = Find(id);
  if (!agent || !agent->hasGoal || agent->arrived || agent->crowdIndex < 0) return false;
  return agent->planWaiting != 0 || IsPlanning(crowd_->getAgent(agent->crowdIndex)->targetState);
}

bool NavCrowd::HasArrived(int id) const {
  const Agent* agent = Find(id);
  return agent && agent->hasGoal && agent->arrived;
}

float NavCrowd::RemainingDistance(int id) const {
  const Agent* agent = Find(id);
  if (!agent || !agent->hasGoal) return 0.0f;
  if (agent->arrived) return glm::distance(agent->position, agent->pathEnd);
  if (agent->crowdIndex < 0 || agent->planWaiting != 0) {
    return std::numeric_limits<float>::infinity();
  }
  const dtCrowdAgent& ag = *crowd_->getAgent(agent->crowdIndex);
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
  return CornerPathLength(ag);
}

int NavCrowd::PlanCount(int id) const {
  const Agent* agent = Find(id);
  return agent ? agent->planCount : 0;
}

}  // namespace squall
