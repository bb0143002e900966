/*
 * Checks where emitter shapes place new particles and which way they send them, then whether
 * funnel particles keep to the wall in flight. SampleShape is called directly with settings and a
 * random source, so births are seen before any motion; the flight test runs a whole
 * ParticleSimulation and maps its world positions back into the emitter's space. FunnelRadiusAt,
 * first checked at fixed heights, then supplies the radius those particles are held to.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "platform/fx/particle_presets.h"
#include "platform/fx/particle_simulation.h"
#include "platform/fx/shape_sample.h"

namespace squall {
namespace {

float Across(const glm::vec3& v) {
  return std::hypot(v.x, v.z);
}

TEST(ShapeSampleTest, EachShapeBirthsWhereAndHowItShould) {
  struct Case {
    std::string name;
    EmitterShape shape;
    std::function<void(const ShapeSample&)> check;
  };
  const float kRadius = 2, kAngleDeg = 25;
  const std::vector<Case> cases = {
      {"point", EmitterShape::Point,
       [](const ShapeSample& b) {
         EXPECT_EQ(b.position, glm::vec3(0));
         EXPECT_NEAR(glm::length(b.direction), 1, 1e-5f);
       }},
      {"cone", EmitterShape::Cone,
       [&](const ShapeSample& b) {
         EXPECT_EQ(b.position.y, 0);
         EXPECT_LE(Across(b.position), kRadius + 1e-5f);
         EXPECT_NEAR(glm::length(b.direction), 1, 1e-5f);
         float tiltDeg = glm::degrees(std::acos(glm::clamp(b.direction.y, -1.0f, 1.0f)));
         EXPECT_LE(tiltDeg, kAngleDeg + 1e-3f);
         // A birth on the axis has no outward side and a vertical direction has no lean, so such
         // samples skip this check.
         if (Across(b.position) > 1e-3f && Across(b.direction) > 1e-3f) {
           EXPECT_GT(glm::dot(glm::vec2(b.position.x, b.position.z),
                              glm::vec2(b.direction.x, b.direction.z)),
                     0)
               << "leans outward";
         }
       }},
      {"circle", EmitterShape::Circle,
       [&](const ShapeSample& b) {
         EXPECT_EQ(b.position.y, 0);
         EXPECT_NEAR(Across(b.position), kRadius, 1e-5f);
         EXPECT_NEAR(glm::distance(b.direction, b.position / kRadius), 0, 1e-5f);
       }},
      {"funnel", EmitterShape::Funnel,
       [&](const ShapeSample& b) {
         EXPECT_EQ(b.position.y, 0);
         EXPECT_NEAR(Across(b.position), kRadius, 1e-5f);
         EXPECT_EQ(b.direction, glm::vec3(0, 1, 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSettings s;
    s.shape = c.shape;
    s.shapeRadius = kRadius;
    s.shapeAngleDeg = kAngleDeg;
    // Seeded afresh for each shape, so a case draws the same 200 samples whatever runs before it.
    ParticleRandom random(5);
    for (int i = 0; i < 200; ++i) c.check(SampleShape(s, random));
  }
}

TEST(ShapeSampleTest, FunnelWallWidensWithHeight) {
  ParticleSettings s;
  s.shapeRadius = 1;
  s.funnelTopRadius = 3;
  s.shapeHeight = 4;
  // Halfway up the height of 4, the radius is halfway between 1 and 3, so 2; outside 0 to 4 it
  // stays at the nearer end's value.
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, -1), 1);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 0), 1);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 2), 2);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 4), 3);
  EXPECT_FLOAT_EQ(FunnelRadiusAt(s, 9), 3);
}

// Runs a funnel on a moving, turning, scaled tornado and checks every particle, every frame,
// against the wall at its own height in the emitter's space: inside it always, and on it
// while nothing draws the particle inward, so the funnel opens as it climbs.
TEST(ShapeSampleTest, FunnelParticlesStayInsideTheWallAsTheyClimb) {
  struct Case {
    std::string name;
    ParticleSettings settings;
    bool hugsWall;  // born on the wall, nothing draws it inward, and it travels with the tornado
  };
  ParticleSettings narrowing = OuterFunnelPreset();
  // The wall closes from 3 to 0.5, so particles must be moved inward as they rise to stay within
  // it.
  narrowing.shapeRadius = 3;
  narrowing.funnelTopRadius = 0.5f;
  ParticleSettings pushedOut = InnerFunnelPreset();
  pushedOut.radialSpeed = 4;
  pushedOut.gravity = {3, 0, 0};
  ParticleSettings world = OuterFunnelPreset();
  // World particles do not ride along with the emitter, so their distance from its axis changes as
  // it moves; they are held to the outer limit alone.
  world.worldSpace = true;
  const std::vector<Case> cases = {
      {"outer preset", OuterFunnelPreset(), true},
      {"inner preset, drawn inward", InnerFunnelPreset(), false},
      {"narrowing", narrowing, true},
      {"pushed outward and sideways", pushedOut, true},
      {"world space, left behind as the tornado moves", world, false},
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
          // Being inside the wall is not enough here: a particle that drifts inward by more than
          // 0.001 fails.
          ASSERT_NEAR(Across(local), wall, 1e-3f) << "frame " << frame;
        }
      }
    }
    // Guards against a run with no particles, in which the checks above would never execute.
    EXPECT_GT(sim.AliveCount(), 0);
  }
}

}  // namespace
}  // namespace squall
