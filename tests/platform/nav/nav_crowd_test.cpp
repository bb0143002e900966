/*
 * Drives NavCrowd agents over a small arena with a box in the middle, one fixed time step at a
 * time, and checks how they move, plan, avoid each other and fail. The fixture builds the mesh and
 * then initialises the crowd on it; a test adds agents, gives them destinations and calls Update,
 * which does the planning and the moving. Agents are known by integer ids, with a negative id for
 * a refused one. Expectations are mostly bounds with tolerances, because positions come from
 * simulation.
 */
#include "platform/nav/nav_crowd.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "tests/platform/nav/nav_test_arena.h"

namespace squall {
namespace {

using nav_test::Arena;
using nav_test::InsideBox;
using nav_test::kDt;
using ::testing::HasSubstr;

// The straight line between these two points runs through the box, so a walk from one to the other
// has to go around it.
constexpr glm::vec3 kWest{-6, 0, 0};
constexpr glm::vec3 kEast{6, 0, 0};
// A lane along the south of the arena, clear of the box.
constexpr glm::vec3 kSouthWest{-6, 0, -6};
constexpr glm::vec3 kSouthEast{6, 0, -6};
// 1800 updates, or 30 seconds at 60 updates a second: a limit that ends a walk that never arrives.
constexpr int kMaxFrames = 60 * 30;

// The mesh surface floats up to one cell height above the ground it was built from, so positions
// are compared on the ground plane.
float FlatSpeed(glm::vec3 v) {
  return glm::length(glm::vec2(v.x, v.z));
}
// A difference of positions is a vector like a velocity, so the same horizontal length serves for
// both.
float FlatDistance(glm::vec3 a, glm::vec3 b) {
  return FlatSpeed(a - b);
}

// The crowd works on this very mesh object, and some tests rebuild it in place without a new Init.
// The mesh is declared first, so it is destroyed after the crowd.
class NavCrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mesh.Build(Arena(), NavBuildSettings{}, &error)) << error;
    ASSERT_TRUE(crowd.Init(mesh, CrowdSettings{}, &error)) << error;
  }

  int Add(glm::vec3 at, const AgentParams& params = {}) {
    std::string error;
    const int id = crowd.AddAgent(at, params, &error);
    // ASSERT can't be used in a function that returns a value, so a refused agent is reported here
    // and its negative id still goes back to the caller.
    EXPECT_GE(id, 0) << error;
    return id;
  }

  // Runs frames until the agent has arrived; returns how many it took (kMaxFrames if never).
  // Every position along the way is checked against the box.
  int WalkToArrival(int id) {
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
      crowd.Update(kDt);
      EXPECT_FALSE(InsideBox(crowd.Position(id))) << "frame " << frame;
      // Looked at after the update, so even an agent that has already arrived takes one frame. An
      // arrival on the very last frame returns the same number as no arrival, which is why callers
      // assert strictly less than kMaxFrames.
      if (crowd.HasArrived(id)) return frame;
    }
    return kMaxFrames;
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) crowd.Update(kDt);
  }

  NavMesh mesh;
  NavCrowd crowd;
};

TEST_F(NavCrowdTest, ReachesItsGoalAroundTheObstacleAndStopsWithinStoppingDistance) {
  for (float stop : {0.0f, 1.5f, 4.0f}) {
    SCOPED_TRACE(stop);
    AgentParams params;
    params.stoppingDistance = stop;
    const int id = Add(kWest, params);
    ASSERT_TRUE(crowd.SetDestination(id, kEast));
    ASSERT_LT(WalkToArrival(id), kMaxFrames);
    Run(60);  // braking has ended; the agent must now rest
    const glm::vec3 rest = crowd.Position(id);
    // The stopping distance is where the agent should rest, not just an upper limit: with 4.0 it
    // must end between 3.8 and 4.2 from the goal.
    EXPECT_NEAR(FlatDistance(rest, kEast), stop, 0.2f);
    Run(60);
    EXPECT_LT(FlatDistance(crowd.Position(id), rest), 0.02f);
    EXPECT_LT(FlatSpeed(crowd.Velocity(id)), 0.02f);
    // Arriving does not drop the path, and standing at the goal does not plan a new one.
    EXPECT_TRUE(crowd.HasPath(id));
    EXPECT_EQ(crowd.PlanCount(id), 1);
    // Removed so that the next round's agent, which starts at the same point, has nobody to avoid.
    crowd.RemoveAgent(id);
  }
}

TEST_F(NavCrowdTest, AcceleratesUpToItsSpeedAndNoFurther) {
  // The second case is the tight one: reaching 6 at 3 per second squared takes 2 seconds, which is
  // the whole loop of 120 frames, and covers 6 of the lane's 12 units. The third reaches its speed
  // of 2 in 0.05 seconds, about three frames.
  const struct {
    float speed;
    float acceleration;
  } cases[] = {{3.5f, 8.0f}, {6.0f, 3.0f}, {2.0f, 40.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    AgentParams params;
    params.speed = c.speed;
    params.acceleration = c.acceleration;
    const int id = Add(kSouthWest, params);
    crowd.SetDestination(id, kSouthEast);
    float previous = 0.0f, peak = 0.0f;
    for (int frame = 0; frame < 120 && !crowd.HasArrived(id); ++frame) {
      crowd.Update(kDt);
      const float speed = FlatSpeed(crowd.Velocity(id));
      // Only a gain in speed is bounded; slowing down gives a negative difference and passes. For
      // the first case the limit is 8 / 60, about 0.13 per frame.
      EXPECT_LE(speed - previous, c.acceleration * kDt + 1e-3f) << "frame " << frame;
      EXPECT_LE(speed, c.speed + 1e-3f) << "frame " << frame;
      previous = speed;
      peak = std::max(peak, speed);
    }
    // Without this, an agent that never moved would satisfy both upper bounds.
    EXPECT_GT(peak, 0.95f * c.speed);
    crowd.RemoveAgent(id);
  }
}

TEST_F(NavCrowdTest, AHigherSpeedWalksTheSamePathFaster) {
  for (float gained : {1.5f, 4.5f}) {
    SCOPED_TRACE(gained);
    AgentParams params;
    params.acceleration = 20.0f;  // quick enough to reach top speed between the corners
    const int id = Add(kWest, params);
    crowd.SetDestination(id, kEast);
    const int before = WalkToArrival(id);

    // Starts from the agent's current parameters, so speed is the one value that differs between
    // the two walks.
    AgentParams faster = crowd.Params(id);
    faster.speed += gained;
    ASSERT_TRUE(crowd.SetParams(id, faster));
    ASSERT_TRUE(crowd.Warp(id, kWest));
    float peak = 0.0f;
    int after = 0;
    // No destination is set again: Warp keeps the old one. The agent must stop counting as arrived
    // as soon as it is warped, or this loop would not run and the peak would stay 0.
    while (after < kMaxFrames && !crowd.HasArrived(id)) {
      crowd.Update(kDt);
      peak = std::max(peak, FlatSpeed(crowd.Velocity(id)));
      ++after;
    }
    EXPECT_LT(after, before);
    EXPECT_GT(peak, 0.95f * faster.speed);
    EXPECT_LE(peak, faster.speed + 1e-3f);
    crowd.RemoveAgent(id);
  }
}

TEST_F(NavCrowdTest, TheSameDestinationEveryFrameIsPlannedOnce) {
  const int id = Add(kWest);
  for (int frame = 0; frame < 600; ++frame) {
    // Repeating an unchanged goal must cost no planning, neither on the way nor after the arrival.
    crowd.SetDestination(id, kEast);
    crowd.Update(kDt);
  }
  EXPECT_TRUE(crowd.HasArrived(id));
  EXPECT_EQ(crowd.PlanCount(id), 1);
}

TEST_F(NavCrowdTest, ACreepingDestinationSlidesThePathAndAJumpReplans) {
  const int id = Add(kSouthWest);
  glm::vec3 goal = kSouthEast;
  for (int frame = 0; frame < 60; ++frame) {
    crowd.SetDestination(id, goal);
    crowd.Update(kDt);
    goal.z += 0.05f;  // a chased target walking away at 3 units per second
  }
  EXPECT_EQ(crowd.PlanCount(id), 1);
  // The goal moves on after each call, so the last one sent lies 0.05 short of the variable.
  // Starting at z = -6, sixty steps bring the variable to -3 and the last goal sent to -3.05.
  EXPECT_NEAR(crowd.Destination(id).z, goal.z - 0.05f, 0.05f);
  ASSERT_LT(WalkToArrival(id), kMaxFrames);
  EXPECT_LT(FlatDistance(crowd.Position(id), goal), 0.3f);

  // From about (6, -3) to the opposite corner is too far to slide the path's end, so the next
  // update must plan anew.
  crowd.SetDestination(id, {-6, 0, 6});
  crowd.Update(kDt);
  EXPECT_EQ(crowd.PlanCount(id), 2);
}

TEST_F(NavCrowdTest, TwoAgentsDoNotOverlap) {
  const struct {
    const char* name;
    glm::vec3 startA, goalA, startB, goalB;
  } cases[] = {
      {"head on", kSouthWest, kSouthEast, kSouthEast, kSouthWest},
      {"same goal", kSouthWest, {0, 0, -6}, kSouthEast, {0, 0, -6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int a = Add(c.startA);
    const int b = Add(c.startB);
    crowd.SetDestination(a, c.goalA);
    crowd.SetDestination(b, c.goalB);
    // Two agents touch when their centres are two radii apart. The check below allows a tenth of
    // that as overlap, since avoidance steers by simulation steps and is not exact.
    const float touching = 2.0f * AgentParams{}.radius;
    float closest = 1e9f;
    for (int frame = 0; frame < 600; ++frame) {
      crowd.Update(kDt);
      closest = std::min(closest, FlatDistance(crowd.Position(a), crowd.Position(b)));
    }
    EXPECT_GT(closest, 0.9f * touching);
    // Both come to rest: the one that finds its goal taken settles beside the other.
    EXPECT_TRUE(crowd.HasArrived(a));
    EXPECT_TRUE(crowd.HasArrived(b));
    // One plan each: steering around one another must not cause a new plan.
    EXPECT_EQ(crowd.PlanCount(a) + crowd.PlanCount(b), 2);
    crowd.RemoveAgent(a);
    crowd.RemoveAgent(b);
  }
}

TEST_F(NavCrowdTest, FacingTurnsTowardTheMotionAtTheAngularSpeed) {
  AgentParams params;
  params.angularSpeedDeg = 90.0f;
  const int id = Add(kSouthWest, params);
  EXPECT_EQ(crowd.Facing(id), glm::vec3(0, 0, 1));
  crowd.SetDestination(id, kSouthEast);  // along +X: a quarter turn
  // At 90 degrees a second this is 1.5 degrees an update, so the quarter turn needs about 60
  // updates and the loop's 90 leave room to spare.
  const float maxStep = glm::radians(params.angularSpeedDeg) * kDt;
  glm::vec3 previous = crowd.Facing(id);
  for (int frame = 0; frame < 90; ++frame) {
    crowd.Update(kDt);
    const glm::vec3 facing = crowd.Facing(id);
    EXPECT_NEAR(glm::length(facing), 1.0f, 1e-4f);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN;
    // the clamp prevents that.
    EXPECT_LE(std::acos(std::clamp(glm::dot(previous, facing), -1.0f, 1.0f)), maxStep + 1e-4f);
    previous = facing;
  }
  EXPECT_GT(glm::dot(crowd.Facing(id), glm::vec3(1, 0, 0)), 0.99f);
}

TEST_F(NavCrowdTest, WarpMovesAtOnceAndKeepsTheDestination) {
  const int id = Add(kWest);
  crowd.SetDestination(id, kEast);
  Run(30);
  ASSERT_TRUE(crowd.Warp(id, {6, 0, 6}));
  EXPECT_LT(FlatDistance(crowd.Position(id), glm::vec3(6, 0, 6)), 0.01f);
  // Exactly zero: the speed built up over the 30 frames is not carried to the new place.
  EXPECT_EQ(crowd.Velocity(id), glm::vec3(0));
  ASSERT_LT(WalkToArrival(id), kMaxFrames);
  EXPECT_LT(FlatDistance(crowd.Position(id), kEast), 0.2f);

  std::string error;
  // A refused warp must leave the agent where it stood, which the last check confirms.
  EXPECT_FALSE(crowd.Warp(id, {60, 0, 0}, &error));
  EXPECT_THAT(error, HasSubstr("NavCrowd::Warp: no walkable point near (60, 0, 0)"));
  EXPECT_LT(FlatDistance(crowd.Position(id), kEast), 0.2f);
}

TEST_F(NavCrowdTest, ResetPathBrakesToAStop) {
  const int id = Add(kSouthWest);
  crowd.SetDestination(id, kSouthEast);
  Run(60);
  ASSERT_GT(FlatSpeed(crowd.Velocity(id)), 3.0f);
  crowd.ResetPath(id);
  // The path is gone at once, while the speed takes further updates to die down. Without a path
  // the remaining distance is 0.
  EXPECT_FALSE(crowd.HasPath(id));
  EXPECT_EQ(crowd.RemainingDistance(id), 0.0f);
  Run(60);
  EXPECT_LT(FlatSpeed(crowd.Velocity(id)), 0.01f);
  // Still on the western half of the lane, so it really stopped and did not go on to the goal at x
  // = 6.
  EXPECT_LT(crowd.Position(id).x, 0.0f);
}

TEST_F(NavCrowdTest, AnUnreachableGoalEndsAtTheNearestReachablePoint) {
  // Re-place the agents on a mesh with a separate island east of the arena.
  NavGeometry geometry = Arena();
  geometry.AddQuad({30, 0, 0}, {5, 5}, NavTriangle::Ground);
  std::string error;
  // The fixture's crowd was initialised on the earlier mesh and is not initialised again; it has
  // to take up the rebuilt one by itself.
  ASSERT_TRUE(mesh.Build(geometry, NavBuildSettings{}, &error)) << error;
  const int id = Add(kEast);
  // Succeeds although no route exists, because the goal itself lies on walkable ground. The agent
  // then heads for x = 9.4, where the arena's walkable area ends.
  ASSERT_TRUE(crowd.SetDestination(id, {30, 0, 0}, &error)) << error;
  ASSERT_LT(WalkToArrival(id), kMaxFrames);
  EXPECT_NEAR(crowd.Position(id).x, 9.4f, 0.3f);
  Run(120);
  EXPECT_EQ(crowd.PlanCount(id), 1);  // arrived at the partial end, not pushing toward the goal
}

TEST_F(NavCrowdTest, ARebuiltMeshKeepsTheAgentsWalking) {
  const int id = Add(kSouthWest);
  crowd.SetDestination(id, kSouthEast);
  Run(30);
  const glm::vec3 before = crowd.Position(id);
  std::string error;
  ASSERT_TRUE(mesh.Build(Arena(), NavBuildSettings{}, &error)) << error;
  crowd.Update(kDt);
  // The rebuild must neither throw the agent back to its start nor lose its destination: it stays
  // close to where it was and then finishes the walk with no new call.
  EXPECT_LT(FlatDistance(crowd.Position(id), before), 0.2f);
  ASSERT_LT(WalkToArrival(id), kMaxFrames);
  EXPECT_LT(FlatDistance(crowd.Position(id), kSouthEast), 0.2f);
}

TEST_F(NavCrowdTest, IdsOfRemovedAgentsStayDead) {
  const int first = Add(kWest);
  crowd.RemoveAgent(first);
  const int second = Add(kEast);  // takes the same slot
  // The id has to change even when a slot is reused, or a stale id would steer the new agent.
  EXPECT_NE(first, second);
  EXPECT_FALSE(crowd.IsValid(first));
  EXPECT_TRUE(crowd.IsValid(second));
  std::string error;
  EXPECT_FALSE(crowd.SetDestination(first, kWest, &error));
  EXPECT_THAT(error, HasSubstr("NavCrowd::SetDestination: unknown agent"));
  // Results are ignored on purpose; what counts is that these calls with the dead id leave the
  // second agent alone, as checked below.
  crowd.Warp(first, kWest);
  crowd.RemoveAgent(first);
  EXPECT_TRUE(crowd.IsValid(second));
  EXPECT_LT(FlatDistance(crowd.Position(second), kEast), 0.01f);
  // Reading a dead id gives a zero vector instead of failing.
  EXPECT_EQ(crowd.Position(first), glm::vec3(0));
  EXPECT_EQ(crowd.AgentCount(), 1);
}

// Makes default parameters with one change, so that a table row can state it inline. A lambda
// without captures converts to the function pointer.
AgentParams Changed(void (*change)(AgentParams&)) {
  AgentParams params;
  change(params);
  return params;
}

TEST_F(NavCrowdTest, AgentsThatCannotBePlacedAreRefusedWithAPreciseMessage) {
  // The parameter rows use kWest, a valid spot, so the parameter is the sole reason to refuse. In
  // the second row the point is 10 below the ground and the search reaches 4 along each axis.
  const struct {
    const char* name;
    glm::vec3 at;
    AgentParams params;
    const char* message;
  } cases[] = {
      {"off the mesh", {40, 0, 0}, {}, "NavCrowd::AddAgent: no walkable point near (40, 0, 0)"},
      {"far below the ground",
       {3, -10, 3},
       {},
       "no walkable point near (3, -10, 3) (within (4, 4, 4))"},
      {"zero radius", kWest, Changed([](AgentParams& p) { p.radius = 0; }),
       "NavCrowd::AddAgent: radius must be in (0, maxAgentRadius] (0)"},
      {"radius over the crowd's largest", kWest, Changed([](AgentParams& p) { p.radius = 3; }),
       "radius must be in (0, maxAgentRadius] (3)"},
      {"negative speed", kWest, Changed([](AgentParams& p) { p.speed = -1; }),
       "speed must be >= 0 (-1)"},
      {"no acceleration", kWest, Changed([](AgentParams& p) { p.acceleration = 0; }),
       "acceleration must be > 0 (0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(crowd.AddAgent(c.at, c.params, &error), -1);
    EXPECT_THAT(error, HasSubstr(c.message));
  }
  EXPECT_EQ(crowd.AgentCount(), 0);
}

TEST_F(NavCrowdTest, AFullCrowdRefusesMoreAgents) {
  CrowdSettings settings;
  settings.maxAgents = 2;
  std::string error;
  // A second Init on the same crowd replaces the fixture's settings with room for two.
  ASSERT_TRUE(crowd.Init(mesh, settings, &error)) << error;
  Add(kWest);
  Add(kEast);
  EXPECT_EQ(crowd.AddAgent(kSouthWest, {}, &error), -1);
  EXPECT_EQ(error, "NavCrowd::AddAgent: the crowd is full (2 agents)");
}

// Sixteen agents sent off in the same frame are handed to the planner a few an update (four for
// this crowd), in the order they were asked for, so no update plans for all of them; an agent
// whose plan is still waiting stands as it was and says its path is pending, and one whose
// goal is dropped meanwhile gets none.
TEST_F(NavCrowdTest, ACrowdSentOffTogetherIsPlannedAFewAgentsAnUpdateInTheOrderAsked) {
  std::vector<int> ids;
  // A 4 by 4 block with 1.2 between neighbours; each goal mirrors the start in x. Agent 5, in
  // column 1 and row 1, goes from (-6.8, -6.8) to (6.8, -6.8). Rows end at z = -4.4, so every
  // straight line passes south of the box.
  for (int i = 0; i < 16; ++i) {
    ids.push_back(Add({-8.0f + 1.2f * static_cast<float>(i % 4), 0.0f,
                       -8.0f + 1.2f * static_cast<float>(i / 4)}));
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    const glm::vec3 goal{8.0f - 1.2f * static_cast<float>(i % 4), 0.0f,
                         -8.0f + 1.2f * static_cast<float>(i / 4)};
    ASSERT_TRUE(crowd.SetDestination(ids[i], goal));
    EXPECT_TRUE(crowd.PathPending(ids[i]));
  }
  const int dropped = ids[15];
  // Dropped before the first update, while its request is still waiting.
  crowd.ResetPath(dropped);
  for (int update = 1; update <= 3; ++update) {
    crowd.Update(kDt);
    SCOPED_TRACE(::testing::Message() << "update " << update);
    for (int i = 0; i < 15; ++i) {
      // After update 1 agents 0 to 3 move, after update 2 agents 0 to 7, after update 3 agents 0
      // to 11. Agents 12 to 14 are still waiting when the loop ends.
      const bool started = i < 4 * update;
      EXPECT_EQ(FlatSpeed(crowd.Velocity(ids[i])) > 0.0f, started) << "agent " << i;
      if (started) continue;
      EXPECT_TRUE(crowd.PathPending(ids[i])) << "agent " << i;
      EXPECT_FALSE(crowd.HasPath(ids[i])) << "agent " << i;
      // Infinite while the plan is pending, so that a waiting agent can't be mistaken for one that
      // has arrived; compare the 0 after ResetPath.
      EXPECT_TRUE(std::isinf(crowd.RemainingDistance(ids[i]))) << "agent " << i;
    }
  }
  Run(60);
  for (int i = 0; i < 15; ++i) {
    EXPECT_TRUE(crowd.HasPath(ids[i])) << "agent " << i;
    // The bound is the agent's own starting x plus 0.5.
    EXPECT_GT(crowd.Position(ids[i]).x, -7.5f + 1.2f * static_cast<float>(i % 4))  // going east
        << "agent " << i;
  }
  EXPECT_FALSE(crowd.HasPath(dropped));
  EXPECT_FALSE(crowd.PathPending(dropped));
}

TEST(NavCrowdInitTest, NeedsABuiltMeshAndSaneSettings) {
  NavMesh unbuilt;
  NavCrowd crowd;
  std::string error;
  EXPECT_FALSE(crowd.Init(unbuilt, {}, &error));
  EXPECT_EQ(error, "NavCrowd::Init: the mesh is not built");
  // The failed Init leaves the crowd unusable, and adding an agent reports that instead of
  // crashing.
  EXPECT_EQ(crowd.AddAgent({0, 0, 0}, {}, &error), -1);
  EXPECT_EQ(error, "NavCrowd::AddAgent: the crowd is not initialised");

  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(Arena(), {}, &error)) << error;
  CrowdSettings settings;
  settings.maxAgents = 0;
  EXPECT_FALSE(crowd.Init(mesh, settings, &error));
  EXPECT_EQ(error, "NavCrowd::Init: maxAgents must be in [1, 65535] (0)");
}

}  // namespace
}  // namespace squall
