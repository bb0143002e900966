/*
 * Checks how particles move as a function of their settings, seed and age. The shape test packs
 * settings into params and evaluates single births at two ages, with no simulation running. The
 * funnel tests compare FunnelRadiusAt with known heights, then use it as the yardstick for the
 * particles of a full ParticleSimulation, whose world positions are first brought back into the
 * emitter's space, where the wall is defined.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "platform/fx/particle_motion.h"
#include "platform/fx/particle_simulation.h"
#include "tests/support/tornado_effects.h"

namespace squall {
namespace {

// Distance from the y axis, ignoring height.
float Across(const glm::vec3& v) {
  return std::hypot(v.x, v.z);
}

// A particle's birth (age 0) and its first moment of flight, for every shape.
TEST(ParticleMotionTest, EachShapeBirthsWhereAndHowItShould) {
  struct Case {
    std::string name;
    EmitterShape shape;
    std::function<void(glm::vec3 born, glm::vec3 direction)> check;
  };
  const float kRadius = 2, kAngleDeg = 25;
  const std::vector<Case> cases = {
      {"point", EmitterShape::Point,
       [](glm::vec3 born, glm::vec3 direction) {
         EXPECT_NEAR(glm::length(born), 0, 1e-5f);
         EXPECT_NEAR(glm::length(direction), 1, 1e-3f);
       }},
      {"cone", EmitterShape::Cone,
       [&](glm::vec3 born, glm::vec3 direction) {
         EXPECT_NEAR(born.y, 0, 1e-6f);
         EXPECT_LE(Across(born), kRadius + 1e-5f);
         float tiltDeg = glm::degrees(std::acos(glm::clamp(direction.y, -1.0f, 1.0f)));
         EXPECT_LE(tiltDeg, kAngleDeg + 0.1f);
         // Close to the axis or straight up, the sideways parts are too small to give a reliable
         // heading, so the outward lean is tested only when both exceed 0.01.
         if (Across(born) > 1e-2f && Across(direction) > 1e-2f) {
           EXPECT_GT(glm::dot(glm::vec2(born.x, born.z), glm::vec2(direction.x, direction.z)), 0)
               << "leans outward";
         }
       }},
      {"circle", EmitterShape::Circle,
       [&](glm::vec3 born, glm::vec3 direction) {
         EXPECT_NEAR(born.y, 0, 1e-6f);
         EXPECT_NEAR(Across(born), kRadius, 1e-5f);
         EXPECT_NEAR(glm::distance(direction, born / kRadius), 0, 1e-3f);
       }},
      {"funnel, a thick wall", EmitterShape::Funnel,
       [&](glm::vec3 born, glm::vec3 direction) {
         EXPECT_NEAR(born.y, 0, 1e-6f);
         EXPECT_LE(Across(born), kRadius + 1e-5f);
         // With a radius of 2, births must land between 1.5 and 2 from the axis.
         EXPECT_GE(Across(born), kRadius * 0.75f);
         EXPECT_NEAR(direction.y, 1, 1e-3f);  // rising; the widening wall carries it out
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSettings s;
    s.shape = c.shape;
    s.shapeRadius = kRadius;
    s.shapeAngleDeg = kAngleDeg;
    // Unit speed makes the velocity measured below equal the direction, so its length can be
    // checked against 1.
    s.startSpeed = 1;
    const ParticleParams params = PackParticleParams(s, glm::mat4(1));
    ParticleRandom random(5);
    for (int i = 0; i < 200; ++i) {
      ParticleBirth birth;
      birth.seed = random.NextBits() & 0xFFFFFFu;
      const glm::vec3 born = EvaluateParticle(params, birth, 0).position;
      const glm::vec3 soon = EvaluateParticle(params, birth, 1e-3f).position;
      // The direction is the distance flown in the first millisecond divided by that time.
      // Dividing by 0.001 also magnifies rounding in the positions a thousandfold, hence the
      // looser tolerances on direction than on position.
      c.check(born, (soon - born) / 1e-3f);
    }
  }
}

TEST(ParticleMotionTest, FunnelWallWidensWithHeight) {
  ParticleSettings s;
  s.shapeRadius = 1;
  s.funnelTopRadius = 3;
  s.shapeHeight = 4;
  // The radius runs linearly from 1 at the base to 3 at height 4, so height 2 gives 1 + 2 × 2/4 =
  // 2. Heights below 0 or above 4 take the nearer end's radius.
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, -1), 1);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 0), 1);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 2), 2);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 4), 3);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 9), 3);
}

// Runs a funnel on a moving, turning, scaled tornado and checks every particle, every frame,
// against the wall at its own height in the emitter's space: inside it always, and keeping its
// depth in the wall while nothing draws it inward, so the funnel opens as it climbs.
TEST(ParticleMotionTest, FunnelParticlesStayInsideTheWallAsTheyClimb) {
  struct Case {
    std::string name;
    ParticleSettings settings;
    bool hugsWall;  // born in the wall, nothing draws it inward, and it travels with the tornado
  };
  const support::TornadoEffects& effects = support::PrefabTornadoEffects();
  ParticleSettings narrowing = effects.outerFunnel;
  narrowing.shapeRadius = 3;
  narrowing.funnelTopRadius = 0.5f;
  ParticleSettings pushedOut = effects.innerFunnel;
  pushedOut.radialSpeed = 4;
  // A sideways pull can carry a particle across the funnel and off the wall, so this case checks
  // only the outer limit.
  pushedOut.gravity = {3, 0, 0};
  ParticleSettings outward = effects.innerFunnel;
  outward.radialSpeed = 4;
  const std::vector<Case> cases = {
      {"outer funnel", effects.outerFunnel, true},
      {"inner funnel, drawn inward", effects.innerFunnel, false},
      {"narrowing", narrowing, true},
      {"pushed outward", outward, true},
      {"pushed outward and sideways", pushedOut, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParticleSettings& s = c.settings;
    ParticleSimulation sim(s, 11);
    for (int frame = 0; frame < 300; ++frame) {
      glm::mat4 toWorld = glm::translate(glm::mat4(1), {frame * 0.05f, 0, frame * -0.02f});
      toWorld = glm::scale(glm::rotate(toWorld, frame * 0.01f, {0, 1, 0}), glm::vec3(1.5f));
      sim.Simulate(1.0f / 60, toWorld);
      glm::mat4 toLocal = glm::inverse(toWorld);
      for (const Particle& p : sim.Particles()) {
        glm::vec3 local(toLocal * glm::vec4(p.position, 1));
        float wall = FunnelRadiusAt(s, local.y);
        ASSERT_LE(Across(local), wall + 1e-3f) << "frame " << frame;
        if (c.hugsWall) {
          ASSERT_GE(Across(local), wall * 0.78f - 1e-3f) << "frame " << frame;
        }
      }
    }
    // Without live particles the loop above would check nothing and still pass.
    EXPECT_GT(sim.AliveCount(), 0);
  }
}

}  // namespace
}  // namespace squall
