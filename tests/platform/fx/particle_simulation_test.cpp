/*
 * Drives ParticleSimulation through its public calls and checks counts, ages, clock, colours and
 * positions after known stretches of time. Most tests start from StillPoint, change the few
 * settings they need, advance with Step or Simulate, and compare with values worked out by hand.
 * Births fall at whole multiples of the birth interval, so ten per second gives ten in the first
 * second, the last with age 0. Stop ends births and rewinds the clock but lets living particles
 * age out, Clear removes them without ending births, and Play restarts a stopped or finished run.
 */
#include "platform/fx/particle_simulation.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace squall {
namespace {

const glm::mat4 kIdentity(1);

// Emits from a still point with nothing moving its particles, so counts and ages are the only
// things a test sees.
ParticleSettings StillPoint() {
  ParticleSettings s;
  s.shape = EmitterShape::Point;
  s.startSpeed = 0;
  s.emissionRate = 10;
  s.startLifetime = 1;
  s.maxParticles = 1000;
  return s;
}

void Step(ParticleSimulation& sim, int frames, float dt, const glm::mat4& toWorld = kIdentity) {
  for (int i = 0; i < frames; ++i) sim.Simulate(dt, toWorld);
}

TEST(ParticleSimulationTest, EmitsAtTheRateWithFractionsCarriedOver) {
  struct Case {
    std::string name;
    float rate;
    float dt;
    int frames;
    int maxParticles;
    int expected;
  };
  // Each expected count is rate × dt × frames with the fraction dropped, then capped by the pool.
  // Ten per second over 7 frames of 0.125 s makes 8.75, so 8; a hundred over one second is held to
  // 10.
  const std::vector<Case> cases = {
      {"half a particle a frame", 30, 1.0f / 64, 64, 1000, 30},
      {"fraction carried across frames", 10, 0.125f, 7, 1000, 8},
      {"fewer than one a frame", 3, 0.25f, 6, 1000, 4},
      {"one long frame", 30, 1.5f, 1, 1000, 45},
      {"pool full", 100, 0.125f, 8, 10, 10},
      {"no rate", 0, 0.125f, 8, 1000, 0},
  };
  for (const Case& c : cases) {
    ParticleSettings s = StillPoint();
    s.emissionRate = c.rate;
    // Longer than the longest run of 1.5 s, so none die and the alive count equals the number
    // born.
    s.startLifetime = 10;
    s.maxParticles = c.maxParticles;
    ParticleSimulation sim(s, 1);
    Step(sim, c.frames, c.dt);
    EXPECT_EQ(sim.AliveCount(), c.expected) << c.name;
    EXPECT_EQ(static_cast<int>(sim.Particles().size()), c.expected) << c.name;
  }
}

TEST(ParticleSimulationTest, ParticlesExpireAtTheEndOfTheirLifetime) {
  ParticleSettings s = StillPoint();
  s.emissionRate = 30;
  s.startLifetime = 0.49f;
  ParticleSimulation sim(s, 1);
  // The 32 frames make 4 s, ending on a birth. Births lie 1/30 s apart, so ages 0 to 14/30 = 0.467
  // s fit under 0.49 while 15/30 does not, leaving the 15 expected below.
  for (int frame = 0; frame < 32; ++frame) {
    sim.Simulate(0.125f, kIdentity);
    for (const Particle& p : sim.Particles()) {
      ASSERT_LT(p.age, p.lifetime);
      ASSERT_FLOAT_EQ(p.lifetime, 0.49f);
    }
  }
  // Steady state: only the births of the last 0.49 s are alive.
  EXPECT_EQ(sim.AliveCount(), 15);

  sim.Stop();
  Step(sim, 3, 0.125f);
  EXPECT_GT(sim.AliveCount(), 0) << "0.375 s after the last birth, the youngest still live";
  sim.Simulate(0.125f, kIdentity);
  EXPECT_EQ(sim.AliveCount(), 0);
}

TEST(ParticleSimulationTest, StopLetsParticlesFinishAndClearRemovesThemAtOnce) {
  struct Case {
    std::string name;
    bool clear;
    bool stop;
    int aliveRightAfter;
    bool emitsAfter;
  };
  const std::vector<Case> cases = {
      {"stop", false, true, 10, false},
      {"clear", true, false, 0, true},
      {"clear then stop, as a death does", true, true, 0, false},
  };
  for (const Case& c : cases) {
    ParticleSettings s = StillPoint();
    // Outlasts both one-second stretches, so a particle can vanish only through Clear.
    s.startLifetime = 5;
    ParticleSimulation sim(s, 1);
    Step(sim, 8, 0.125f);
    ASSERT_EQ(sim.AliveCount(), 10) << c.name;
    if (c.clear) sim.Clear();
    if (c.stop) sim.Stop();
    EXPECT_EQ(sim.AliveCount(), c.aliveRightAfter) << c.name;
    EXPECT_EQ(static_cast<int>(sim.Particles().size()), c.aliveRightAfter) << c.name;
    EXPECT_EQ(sim.IsPlaying(), !c.stop) << c.name;

    Step(sim, 8, 0.125f);
    // A playing simulation adds ten in the next second: stop keeps its 10, clear goes from 0 to
    // 10, and both together stay at 0.
    int expected = c.aliveRightAfter + (c.emitsAfter ? 10 : 0);
    EXPECT_EQ(sim.AliveCount(), expected) << c.name;
  }
}

TEST(ParticleSimulationTest, PlayStartsAFreshRunAfterStopOrTheEnd) {
  ParticleSettings s = StillPoint();
  s.looping = false;
  s.duration = 1;
  s.startLifetime = 0.25f;
  ParticleSimulation sim(s, 1);
  Step(sim, 4, 0.125f);
  EXPECT_FLOAT_EQ(sim.Time(), 0.5f);

  sim.Stop();
  EXPECT_FALSE(sim.IsPlaying());
  EXPECT_FLOAT_EQ(sim.Time(), 0);
  Step(sim, 4, 0.125f);
  EXPECT_EQ(sim.AliveCount(), 0);

  sim.Play();
  EXPECT_TRUE(sim.IsPlaying());
  Step(sim, 2, 0.125f);
  EXPECT_FLOAT_EQ(sim.Time(), 0.25f);
  EXPECT_GT(sim.AliveCount(), 0);

  // From 0.25 s, 20 steps add 2.5 s: the run ends at 1 s and its last particles have time to
  // expire.
  Step(sim, 20, 0.125f);
  EXPECT_FALSE(sim.IsPlaying()) << "a non-looping run ends at its duration";
  EXPECT_EQ(sim.AliveCount(), 0);
  // A finished run starts over from 0; without that rewind it would stand at its end and emit
  // nothing.
  sim.Play();
  EXPECT_TRUE(sim.IsPlaying());
  EXPECT_FLOAT_EQ(sim.Time(), 0);
  Step(sim, 2, 0.125f);
  EXPECT_GT(sim.AliveCount(), 0);

  sim.Play();
  EXPECT_FLOAT_EQ(sim.Time(), 0.25f) << "Play leaves a playing system alone";
}

// A tornado's death skips its effects ahead, empties and stops them; its return plays them.
TEST(ParticleSimulationTest, EffectsComeBackAfterSkipClearStopAndPlay) {
  struct Case {
    bool looping;
    float skipTo;
  };
  // Both skips lie past the 5 s duration, so the non-looping system has run out and the looping
  // one has wrapped before Clear and Stop.
  for (const Case& c : {Case{true, 10}, Case{true, 50}, Case{false, 10}, Case{false, 50}}) {
    SCOPED_TRACE(testing::Message() << "looping " << c.looping << ", skip to " << c.skipTo);
    ParticleSettings s = StillPoint();
    s.looping = c.looping;
    s.duration = 5;
    ParticleSimulation sim(s, 1);
    Step(sim, 8, 0.125f);
    ASSERT_GT(sim.AliveCount(), 0);

    sim.SetTime(c.skipTo);
    sim.Clear();
    sim.Stop();
    Step(sim, 40, 0.125f);
    EXPECT_EQ(sim.AliveCount(), 0) << "nothing shows while dead";

    sim.Play();
    // The births come 0.1 to 1 s after Play, so the oldest is 0.9 s old and still within its 1 s
    // lifetime.
    Step(sim, 8, 0.125f);
    EXPECT_EQ(sim.AliveCount(), 10);
  }
}

TEST(ParticleSimulationTest, NotPlayingOnAwakeWaitsForPlay) {
  ParticleSettings s = StillPoint();
  s.playOnAwake = false;
  ParticleSimulation sim(s, 1);
  Step(sim, 8, 0.125f);
  EXPECT_EQ(sim.AliveCount(), 0);
  EXPECT_FLOAT_EQ(sim.Time(), 0);
  sim.Play();
  Step(sim, 8, 0.125f);
  EXPECT_EQ(sim.AliveCount(), 10);
}

TEST(ParticleSimulationTest, PlaybackTimeAndDurationBoundEmission) {
  struct Case {
    std::string name;
    bool looping;
    float setTime;  // negative: left alone
    float expectedTime;
    int expectedBirths;  // over 3 s, duration 1, 10 per second
    bool playingAfter;
  };
  // Non-looping births are ten per second for what is left of the 1 s duration: from 0.5 s that is
  // 5, from 0.45 s it is 5.5, so 5. In that last case the end falls 0.05 s into the fifth frame,
  // and only that slice emits. A looping clock keeps the remainder: 50.25 becomes 0.25, and three
  // whole loops bring it back there.
  const std::vector<Case> cases = {
      {"non-looping runs its duration once", false, -1, 1, 10, false},
      {"non-looping set halfway", false, 0.5f, 1, 5, false},
      {"non-looping ends inside a frame", false, 0.45f, 1, 5, false},
      {"non-looping set past its end", false, 10, 1, 0, false},
      {"looping keeps going", true, -1, 0, 30, true},
      {"looping set past its end wraps", true, 50.25f, 0.25f, 30, true},
  };
  for (const Case& c : cases) {
    ParticleSettings s = StillPoint();
    s.looping = c.looping;
    s.duration = 1;
    s.startLifetime = 100;
    ParticleSimulation sim(s, 1);
    if (c.setTime >= 0) sim.SetTime(c.setTime);
    Step(sim, 24, 0.125f);
    EXPECT_EQ(sim.AliveCount(), c.expectedBirths) << c.name;
    EXPECT_NEAR(sim.Time(), c.expectedTime, 1e-4f) << c.name;
    EXPECT_EQ(sim.IsPlaying(), c.playingAfter) << c.name;
  }
}

TEST(ParticleSimulationTest, StartColourAppliesToLaterBirthsAndClearDropsTheOldOnes) {
  const glm::vec4 kOld{1, 0.5568f, 0, 1};
  const glm::vec4 kNew{0, 0, 1, 1};
  for (bool clear : {false, true}) {
    ParticleSettings s = StillPoint();
    s.startColor = kOld;
    s.startLifetime = 5;
    // With both fades off the colour stays equal to the start colour at any age, which lets the
    // counts below use exact comparison.
    s.alphaFadeIn = 0;
    s.alphaFadeOut = 0;
    ParticleSimulation sim(s, 1);
    Step(sim, 8, 0.125f);

    sim.SetStartColor(kNew);
    EXPECT_EQ(sim.StartColor(), kNew);
    if (clear) sim.Clear();
    Step(sim, 8, 0.125f);

    int oldCount = 0, newCount = 0;
    for (const Particle& p : sim.Particles()) {
      oldCount += p.color == kOld;
      newCount += p.color == kNew;
    }
    EXPECT_EQ(oldCount, clear ? 0 : 10) << "clear " << clear;
    EXPECT_EQ(newCount, 10) << "clear " << clear;
  }
}

TEST(ParticleSimulationTest, SizeAndAlphaFollowLife) {
  struct Case {
    float age;
    float alpha;
    float size;
  };
  // Fade in over the first 10 %, out over the last 30 %; size grows from 2 to 6.
  const std::vector<Case> cases = {
      {0, 0, 2},
      {0.05f, 0.35f, 2.2f},
      {0.5f, 0.7f, 4},
      {0.85f, 0.35f, 5.4f},
  };
  for (const Case& c : cases) {
    ParticleSettings s = StillPoint();
    s.emissionRate = 1;
    s.startLifetime = 1;
    s.startSize = 2;
    // A factor on the start size, not a size: at age 0.05 it has grown to 1 + 2 × 0.05 = 1.1,
    // giving 2 × 1.1 = 2.2.
    s.sizeEnd = 3;
    s.startColor = {1, 1, 1, 0.7f};
    s.alphaFadeIn = 0.1f;
    s.alphaFadeOut = 0.3f;
    ParticleSimulation sim(s, 1);
    sim.Simulate(1, kIdentity);  // the one birth falls at the very end of this frame
    // With births stopped, the single particle starts at age 0 and ages by exactly the next step,
    // which puts it at c.age. Alpha at 0.85 is then 0.7 × 0.15 / 0.3 = 0.35.
    sim.Stop();
    sim.Simulate(c.age, kIdentity);
    ASSERT_EQ(sim.AliveCount(), 1) << "age " << c.age;
    EXPECT_NEAR(sim.Particles()[0].color.a, c.alpha, 1e-5f) << "age " << c.age;
    EXPECT_NEAR(sim.Particles()[0].size, c.size, 1e-5f) << "age " << c.age;
  }
}

// A ring particle born on the ground, followed for one step of the swirl.
TEST(ParticleSimulationTest, SwirlOrbitsPushesAndLiftsAboutTheEmitterAxis) {
  struct Case {
    std::string name;
    float orbitalDeg, radial, rise;
    float turnDeg, radius, height;
  };
  const std::vector<Case> cases = {
      {"orbit keeps the radius", 90, 0, 0, 45, 2, 0},   {"outward", 0, 1, 0, 0, 2.5f, 0},
      {"inward stops at the axis", 0, -10, 0, 0, 0, 0}, {"rise", 0, 0, 4, 0, 2, 2},
      {"all at once", -60, -1, 1, -30, 1.5f, 0.5f},
  };
  for (const Case& c : cases) {
    ParticleSettings s = StillPoint();
    s.shape = EmitterShape::Circle;
    s.shapeRadius = 2;
    s.emissionRate = 1;
    s.startLifetime = 10;
    s.orbitalSpeedDeg = c.orbitalDeg;
    s.radialSpeed = c.radial;
    s.riseSpeed = c.rise;
    ParticleSimulation sim(s, 7);
    sim.Simulate(1, kIdentity);
    sim.Stop();
    ASSERT_EQ(sim.AliveCount(), 1) << c.name;
    glm::vec3 before = sim.Particles()[0].position;
    // Half a second halves each speed: -60° a second turns -30°, a radial speed of -1 takes the
    // radius from 2 to 1.5, and -10 would reach -3 but stops at 0.
    sim.Simulate(0.5f, kIdentity);
    glm::vec3 after = sim.Particles()[0].position;

    float radius = std::hypot(after.x, after.z);
    EXPECT_NEAR(radius, c.radius, 1e-4f) << c.name;
    EXPECT_NEAR(after.y, c.height, 1e-4f) << c.name;
    if (radius > 0) {
      float turn = std::atan2(after.z, after.x) - std::atan2(before.z, before.x);
      // atan2 jumps between 180° and -180°, so the difference is folded back: from 170° to -145°
      // is -315°, which becomes 45°.
      float turnDeg = std::remainder(glm::degrees(turn), 360.0f);
      EXPECT_NEAR(turnDeg, c.turnDeg, 1e-3f) << c.name;
    }
  }
}

TEST(ParticleSimulationTest, LocalParticlesFollowTheEmitterAndWorldOnesStayBehind) {
  const glm::mat4 kStart = glm::translate(kIdentity, {5, 0, 0});
  const glm::mat4 kMoved =
      glm::scale(glm::rotate(glm::translate(kIdentity, {5, 0, 12}), 1.2f, {0, 1, 0}), glm::vec3(2));
  for (bool worldSpace : {false, true}) {
    ParticleSettings s = StillPoint();
    s.shape = EmitterShape::Circle;
    s.shapeRadius = 1;
    s.startLifetime = 10;
    s.worldSpace = worldSpace;
    ParticleSimulation sim(s, 3);
    Step(sim, 8, 0.125f, kStart);
    sim.Stop();
    // A copy, because the next step updates the particles that Particles() shows.
    std::vector<Particle> before(sim.Particles().begin(), sim.Particles().end());
    ASSERT_EQ(before.size(), 10u);

    sim.Simulate(0.125f, kMoved);
    ASSERT_EQ(sim.AliveCount(), 10);
    // Births have stopped and the 10 s lifetimes have not run out, so the comparison takes index i
    // to be the same particle before and after.
    for (size_t i = 0; i < before.size(); ++i) {
      const Particle& now = sim.Particles()[i];
      // Local particles are taken out of the old transform and put into the new one; world ones
      // ignore the move and its doubling of size.
      glm::vec3 expected =
          worldSpace ? before[i].position
                     : glm::vec3(kMoved * glm::inverse(kStart) * glm::vec4(before[i].position, 1));
      EXPECT_NEAR(glm::distance(now.position, expected), 0, 1e-4f) << "world " << worldSpace;
      EXPECT_NEAR(now.size, before[i].size * (worldSpace ? 1 : 2), 1e-5f) << "world " << worldSpace;
    }
  }
}

TEST(ParticleSimulationTest, SameSeedRepeatsAndAnotherSeedDiffers) {
  auto runWithSeed = [](uint32_t seed) {
    ParticleSettings s;
    s.shape = EmitterShape::Cone;
    s.orbitalSpeedDeg = 120;
    s.radialSpeed = 0.3f;
    s.gravity = {0, -1, 0};
    ParticleSimulation sim(s, seed);
    std::vector<Particle> out;
    for (int frame = 0; frame < 90; ++frame) {
      glm::mat4 toWorld = glm::translate(kIdentity, {frame * 0.1f, 0, 0});
      sim.Simulate(1.0f / 60, toWorld);
    }
    out.assign(sim.Particles().begin(), sim.Particles().end());
    return out;
  };
  auto same = [](const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      // Exact comparison, with no tolerance: a repeated seed must give the same particles in the
      // same order.
      if (a[i].position != b[i].position || a[i].seed != b[i].seed || a[i].age != b[i].age) {
        return false;
      }
    }
    return true;
  };
  std::vector<Particle> first = runWithSeed(42);
  // Two empty runs would also compare as the same.
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(same(first, runWithSeed(42)));
  EXPECT_FALSE(same(first, runWithSeed(43)));
}

}  // namespace
}  // namespace squall
