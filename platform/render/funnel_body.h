#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/draw_list.h"
#include "platform/render/pixel_image.h"

namespace squall {

// A funnel effect drawn as one spinning translucent body instead of hundreds of overlapping
// sprites: a lathe that follows the funnel wall (base radius widening to the top, bent by the
// lean) over the heights its live particles cover, so it grows from the ground when the effect
// starts and lifts off when it stops. Most pixels are blended twice (its far wall, then its
// near wall); the fragment shader winds noise into the effect's spiral bands and lets them
// flow up as its particles would.
struct BodyVertex {
  float position[3];
  // x: across the spiral bands (one noise tile per arm), y: along the flow (the birth time of
  // the particle that would be there).
  float uv[2];
  uint8_t color[4];  // the effect's colour, shaded darker at the base; alpha faded at the ends
                     // and towards the silhouette
};

class FunnelBodies {
 public:
  // Segments round a body and rings up it.
  static constexpr int kSegments = 28;
  static constexpr int kRings = 14;

  void Clear();
  // Keeps the effect when any of it is alive; its birth span is read now.
  void Add(const ParticleEffect& effect);
  // Builds every body for the camera as quads in drawing order: the walls that face away from
  // the camera first (far bodies first, wide before narrow), then the walls that face it (far
  // first, narrow before wide), so the blend reads right through a funnel and its core.
  void Build(const ViewCamera& camera);

  bool Empty() const { return quads_.empty(); }
  // Four corners a quad: two triangles (0, 1, 2) and (2, 1, 3).
  const std::vector<BodyVertex>& Quads() const { return quads_; }

 private:
  struct Body {
    const ParticleEffect* effect;
    float youngest, oldest;  // ages of the live particles, seconds
    float depth, width;      // sort keys
    uint32_t firstVertex;
  };
  void BuildVertices(Body& body, const ViewCamera& camera);
  void AddQuads(const Body& body, bool facing);

  std::vector<Body> bodies_;
  std::vector<BodyVertex> grid_;  // every body's rings, one after another
  std::vector<float> facing_;     // per grid vertex: how squarely its wall faces the camera
  std::vector<BodyVertex> quads_;
};

// A square of smooth noise (one channel) that tiles both ways, which the bodies are wound with.
PixelImage MakeBodyNoise(int size);

}  // namespace squall
