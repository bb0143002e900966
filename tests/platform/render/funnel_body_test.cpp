#include "platform/render/funnel_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

namespace squall {
namespace {

// A funnel of the tornado's proportions standing at the origin: it climbs 4 units a second for
// 3 seconds, from a 0.3 base to a 2.9 top at 12.
ParticleSettings Funnel() {
  ParticleSettings s;
  s.shape = EmitterShape::Funnel;
  s.shapeRadius = 0.3f;
  s.funnelTopRadius = 2.9f;
  s.shapeHeight = 12;
  s.riseSpeed = 4;
  s.startLifetime = 3;
  s.startSize = 0;
  s.orbitalSpeedDeg = 300;
  return s;
}

struct Fixture {
  std::vector<ParticleBirth> births;
  ParticleEffect effect;

  // Live particles aged from `youngest` to `oldest` seconds.
  Fixture(const ParticleSettings& s, float youngest, float oldest, glm::vec2 lean = glm::vec2(0)) {
    const double clock = 10;
    for (float age = oldest; age >= youngest - 1e-4f; age -= 0.05f) {
      ParticleBirth b;
      b.bornAt = clock - age;
      b.color = {1, 0.5f, 0, 1};
      births.push_back(b);
    }
    effect.params = PackParticleParams(s, glm::mat4(1), lean);
    effect.births = births;
    effect.clock = clock;
    effect.bodyOpacity = 0.8f;
  }
};

ViewCamera CameraAt(glm::vec3 position, glm::vec3 target) {
  ViewCamera camera;
  camera.position = position;
  camera.rotation = LookRotation(target - position);
  return camera;
}

TEST(FunnelBodies, CoverTheHeightsTheirLiveParticlesReach) {
  struct Case {
    float youngest, oldest;  // seconds
    float bottom, top;       // expected heights
  };
  // Steady, just started (grown from the ground to 2 s), and stopped a second ago (lifted off).
  for (const Case& c : {Case{0, 3, 0, 12}, Case{0, 2, 0, 8}, Case{1, 3, 4, 12}}) {
    Fixture f(Funnel(), c.youngest, c.oldest);
    FunnelBodies bodies;
    bodies.Add(f.effect);
    bodies.Build(CameraAt({0, 10, -30}, {0, 5, 0}));
    ASSERT_FALSE(bodies.Empty());
    float low = 1e9f, high = -1e9f;
    for (const BodyVertex& v : bodies.Quads()) {
      low = std::min(low, v.position[1]);
      high = std::max(high, v.position[1]);
    }
    EXPECT_NEAR(low, c.bottom, 0.05f) << c.youngest << "–" << c.oldest << " s";
    EXPECT_NEAR(high, c.top, 0.05f) << c.youngest << "–" << c.oldest << " s";
  }
}

TEST(FunnelBodies, FollowTheWallAndBendWithTheLean) {
  const glm::vec2 lean{0.5f, 0};
  Fixture f(Funnel(), 0, 3, lean);
  FunnelBodies bodies;
  bodies.Add(f.effect);
  bodies.Build(CameraAt({0, 10, -30}, {0, 5, 0}));
  // At the top (12) the ring's centre leans out by lean × 12² / 12, its radius the top's (both
  // give or take the wall's ripple and snaking, a tenth of the radius).
  float minX = 1e9f, maxX = -1e9f;
  for (const BodyVertex& v : bodies.Quads()) {
    if (std::abs(v.position[1] - 12) > 1e-3f) continue;
    minX = std::min(minX, v.position[0]);
    maxX = std::max(maxX, v.position[0]);
  }
  EXPECT_NEAR((minX + maxX) / 2, 0.5f * 12, 0.35f);
  EXPECT_NEAR((maxX - minX) / 2, 2.9f, 0.3f);
}

TEST(FunnelBodies, NothingToDrawWithoutLiveParticlesOrOpacity) {
  Fixture none(Funnel(), 0, 3);
  none.effect.births = {};
  Fixture clear(Funnel(), 0, 3);
  clear.effect.bodyOpacity = 0;
  Fixture single(Funnel(), 1, 1);  // one particle spans no height
  for (const Fixture* f : {&none, &clear, &single}) {
    FunnelBodies bodies;
    bodies.Add(f->effect);
    bodies.Build(CameraAt({0, 10, -30}, {0, 5, 0}));
    EXPECT_TRUE(bodies.Empty());
  }
}

// The far wall is blended first, then the near one; with a core inside, the outer far wall
// comes first, then the core's far and near walls, and the outer near wall last.
TEST(FunnelBodies, DrawFarWallsBeforeNearOnesAndNestTheCoreBetween) {
  ParticleSettings core = Funnel();
  core.shapeRadius = 0.1f;
  core.funnelTopRadius = 1.2f;
  Fixture outer(Funnel(), 0, 3), inner(core, 0, 3);
  FunnelBodies bodies;
  bodies.Add(inner.effect);
  bodies.Add(outer.effect);
  bodies.Build(CameraAt({0, 6, -30}, {0, 6, 0}));
  const auto& q = bodies.Quads();
  ASSERT_EQ(q.size() % 4, 0u);
  // Each quad as (outer or core, near or far side), and the runs they come in; quads by the
  // silhouette, which may go either way, are left out.
  std::vector<std::pair<bool, bool>> runs;
  for (size_t i = 0; i < q.size(); i += 4) {
    glm::vec3 a(0);
    for (size_t k = i; k < i + 4; ++k)
      a += glm::vec3(q[k].position[0], q[k].position[1], q[k].position[2]) / 4.0f;
    const float between = (FunnelRadiusAt(Funnel(), a.y) + FunnelRadiusAt(core, a.y)) / 2;
    const float r = glm::length(glm::vec2(a.x, a.z));
    if (std::abs(a.z) < 0.5f * r) continue;
    const std::pair<bool, bool> kind{r > between, a.z < 0};
    if (runs.empty() || runs.back() != kind) runs.push_back(kind);
  }
  const std::vector<std::pair<bool, bool>> expected{
      {true, false}, {false, false}, {false, true}, {true, true}};
  EXPECT_EQ(runs, expected);
}

TEST(FunnelBodies, NoiseTilesWithoutASeam) {
  const PixelImage noise = MakeBodyNoise(64);
  // A step across the wrap is no larger than the largest step inside the tile.
  int inside = 0, across = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x + 1 < 64; ++x)
      inside = std::max(inside, std::abs(*noise.At(x + 1, y) - *noise.At(x, y)));
    across = std::max(across, std::abs(*noise.At(0, y) - *noise.At(63, y)));
    across = std::max(across, std::abs(*noise.At(y, 0) - *noise.At(y, 63)));
  }
  EXPECT_LE(across, inside + 2);
}

}  // namespace
}  // namespace squall
