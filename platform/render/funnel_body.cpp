#include "platform/render/funnel_body.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace squall {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// How many seconds of flow one noise tile spans along the bands.
constexpr double kFlowTile = 1.6;

enum Row {
  kShape = kParticleShape,
  kSpeeds = kParticleSpeeds,
  kLook = kParticleLook,
  kLife = kParticleGravity,  // its w
  kExtra = kParticleExtra,
  kVariety = kParticleVariety,
};

glm::mat4 ToWorld(const ParticleEffect& effect) {
  const ParticleParams& p = effect.params;
  if (p[kExtra].w < 0.5f) return {p[0], p[1], p[2], p[3]};
  // A world-space funnel stands where its newest particle was born.
  const glm::vec4 origin = effect.births.back().origin;
  return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(origin)), glm::vec3(origin.w));
}

// Value noise on a lattice of `cells` a side that wraps round, so the square tiles.
float LatticeNoise(float x, float y, int cells, uint32_t salt) {
  const auto lattice = [&](int i, int j) {
    uint32_t h = static_cast<uint32_t>((i % cells) * 73856093) ^
                 static_cast<uint32_t>((j % cells) * 19349663) ^ salt;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return static_cast<float>((h ^ (h >> 15)) & 0xFFFFu) / 65535.0f;
  };
  const float fx = x * static_cast<float>(cells), fy = y * static_cast<float>(cells);
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  const float tx = glm::smoothstep(0.0f, 1.0f, fx - static_cast<float>(i));
  const float ty = glm::smoothstep(0.0f, 1.0f, fy - static_cast<float>(j));
  return glm::mix(glm::mix(lattice(i, j), lattice(i + 1, j), tx),
                  glm::mix(lattice(i, j + 1), lattice(i + 1, j + 1), tx), ty);
}

}  // namespace

PixelImage MakeBodyNoise(int size) {
  PixelImage image(size, size, 1);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(size);
      const float v = static_cast<float>(y) / static_cast<float>(size);
      const float n = 0.55f * LatticeNoise(u, v, 4, 17u) + 0.3f * LatticeNoise(u, v, 8, 29u) +
                      0.15f * LatticeNoise(u, v, 16, 43u);
      *image.At(x, y) = UnitToByte(n);
    }
  }
  return image;
}

void FunnelBodies::Clear() {
  bodies_.clear();
}

void FunnelBodies::Add(const ParticleEffect& effect) {
  if (effect.births.empty() || effect.bodyOpacity <= 0.0f) return;
  const float lifetime = effect.params[kLife].w;
  const auto age = [&](const ParticleBirth& b) {
    return glm::clamp(static_cast<float>(effect.clock - b.bornAt), 0.0f, lifetime);
  };
  const float youngest = age(effect.births.back()), oldest = age(effect.births.front());
  if (oldest - youngest < 1e-3f || effect.params[kSpeeds].z <= 0.0f) return;
  bodies_.push_back({&effect, youngest, oldest, 0.0f, effect.params[kShape].z, 0});
}

void FunnelBodies::Build(const ViewCamera& camera) {
  grid_.clear();
  facing_.clear();
  quads_.clear();
  const glm::vec3 forward = camera.Forward();
  for (Body& body : bodies_) {
    const glm::vec3 base(ToWorld(*body.effect)[3]);
    body.depth = glm::dot(base - camera.position, forward);
    BuildVertices(body, camera);
  }
  // Far to near; within one tornado its walls nest, so the order of the widths flips between
  // the walls facing away and those facing the camera.
  std::sort(bodies_.begin(), bodies_.end(), [](const Body& a, const Body& b) {
    if (std::abs(a.depth - b.depth) > 0.5f) return a.depth > b.depth;
    return a.width > b.width;
  });
  for (const Body& body : bodies_) AddQuads(body, false);
  std::reverse(bodies_.begin(), bodies_.end());
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](const Body& a, const Body& b) { return a.depth - b.depth > 0.5f; });
  for (const Body& body : bodies_) AddQuads(body, true);
}

void FunnelBodies::BuildVertices(Body& body, const ViewCamera& camera) {
  const ParticleEffect& effect = *body.effect;
  const ParticleParams& p = effect.params;
  const glm::vec4 shape = p[kShape];
  const float rise = p[kSpeeds].z;
  // The particles wind round 2.5 times on the way up; bands wound as tightly read as rings, a
  // third of that as a swirl.
  const float turnsPerHeight = 0.35f * p[kSpeeds].x / (kTwoPi * rise);
  const glm::mat4 toWorld = ToWorld(effect);
  const glm::mat3 linear(toWorld);
  const float scale = std::cbrt(std::abs(glm::determinant(linear)));
  const float lifetime = p[kLife].w;
  const glm::vec4 look = p[kLook];
  // Two noise tiles round: a few broad bands read as a swirl; one per arm reads as ripples.
  constexpr float kTilesAround = 2.0f;
  const float baseShade = p[kVariety].z;
  const glm::vec4 color = effect.births.back().color;
  const double flow = std::fmod(effect.clock / kFlowTile, 256.0);
  const auto clock = static_cast<float>(std::fmod(effect.clock, 3600.0));
  body.firstVertex = static_cast<uint32_t>(grid_.size());
  for (int ring = 0; ring < kRings; ++ring) {
    const float age = glm::mix(body.youngest, body.oldest,
                               static_cast<float>(ring) / static_cast<float>(kRings - 1));
    const float height = rise * age;
    const float life = lifetime > 0 ? age / lifetime : 1.0f;
    // The wall, plus half the (local) size of the sprites it stands for: they stick out of it.
    const float sprite = look.x / std::max(scale, 1e-6f) * glm::mix(1.0f, look.y, life);
    const float radius = FunnelWallAt(shape, height) + 0.8f * sprite;
    const float bend = height * height / std::max(shape.w, 1.0f);
    // The column snakes a little and its wall ripples, so no side of it is a straight cone.
    const glm::vec2 snake{std::sin(0.6f * height - 2.3f * clock),
                          std::cos(0.5f * height - 1.9f * clock)};
    const glm::vec2 centre = glm::vec2(p[kExtra].x, p[kExtra].y) * bend + snake * (0.08f * radius);
    const float along = glm::clamp(height / std::max(shape.w, 1e-3f), 0.0f, 1.0f);
    const float shade = 1 - baseShade * (1 - along);
    // The particles' fade-in is short and many overlap at the base; a body that faded in over as
    // long would stand on thin air.
    // Denser low down, where the dust is thickest.
    const float alpha = std::min(1.0f, color.a * effect.bodyOpacity * (1.7f - 0.7f * along) *
                                           LifeFade(life, look.z * 0.4f, look.w));
    const float v = static_cast<float>(flow - age / kFlowTile);
    for (int s = 0; s <= kSegments; ++s) {
      const float around = static_cast<float>(s) / static_cast<float>(kSegments);
      const float angle = around * kTwoPi;
      const glm::vec3 out{std::cos(angle), 0.0f, std::sin(angle)};
      const float wall = radius * (1 + 0.08f * std::sin(3 * angle + 0.9f * height - 6 * clock));
      const glm::vec3 local{centre.x + out.x * wall, height, centre.y + out.z * wall};
      const glm::vec3 world(toWorld * glm::vec4(local, 1.0f));
      const glm::vec3 normal = glm::normalize(linear * out);
      const float facing = glm::dot(normal, glm::normalize(camera.position - world));
      facing_.push_back(facing);
      // The wall thins out towards the silhouette, as a cloud of dust does.
      const float edge = glm::smoothstep(0.0f, 0.65f, std::abs(facing));
      BodyVertex vertex;
      vertex.position[0] = world.x;
      vertex.position[1] = world.y;
      vertex.position[2] = world.z;
      // The bands wind the way the particles climb: round by the swirl per unit of height.
      vertex.uv[0] = (around - turnsPerHeight * height) * kTilesAround;
      vertex.uv[1] = v;
      vertex.color[0] = UnitToByte(color.r * shade);
      vertex.color[1] = UnitToByte(color.g * shade);
      vertex.color[2] = UnitToByte(color.b * shade);
      vertex.color[3] = UnitToByte(alpha * edge);
      grid_.push_back(vertex);
    }
  }
}

void FunnelBodies::AddQuads(const Body& body, bool facing) {
  constexpr auto kRingCount = static_cast<uint32_t>(kRings);
  constexpr auto kSegmentCount = static_cast<uint32_t>(kSegments);
  constexpr uint32_t kColumns = kSegmentCount + 1;
  const uint32_t first = body.firstVertex;
  for (uint32_t ring = 0; ring + 1 < kRingCount; ++ring) {
    for (uint32_t s = 0; s < kSegmentCount; ++s) {
      const uint32_t a = first + ring * kColumns + s, b = a + 1, c = a + kColumns, d = c + 1;
      const bool towards = facing_[a] + facing_[b] + facing_[c] + facing_[d] > 0.0f;
      if (towards != facing) continue;
      for (uint32_t k : {a, b, c, d}) quads_.push_back(grid_[k]);
    }
  }
}

}  // namespace squall
