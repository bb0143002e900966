#include "platform/render/procedural_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace squall {
namespace {

using Shade = std::function<glm::vec4(glm::vec2 p, float size)>;

// Evaluates `shade` at every pixel centre; p is in pixels from the image centre, y up.
PixelImage Paint(int size, const Shade& shade) {
  PixelImage image(size, size, 4);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p{static_cast<float>(x) + 0.5f - half, half - (static_cast<float>(y) + 0.5f)};
      const glm::vec4 c = glm::clamp(shade(p, static_cast<float>(size)), 0.0f, 1.0f);
      uint8_t* out = image.At(x, y);
      for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
    }
  }
  return image;
}

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is d.
float Coverage(float d) {
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

glm::vec4 White(float alpha) {
  return {1.0f, 1.0f, 1.0f, alpha};
}

float RoundedBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
  const glm::vec2 q = glm::abs(p) - half + radius;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Signed distance to a simple polygon (even-odd inside test).
template <size_t N>
float PolygonDistance(glm::vec2 p, const std::array<glm::vec2, N>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float sign = 1.0f;
  for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

}  // namespace

PixelImage MakeWhiteSprite() {
  return Paint(8, [](glm::vec2, float) { return White(1.0f); });
}

PixelImage MakeCircleSprite() {
  return Paint(64, [](glm::vec2 p, float size) {
    return White(Coverage(glm::length(p) - (size * 0.5f - 1.0f)));
  });
}

PixelImage MakeRingSprite() {
  return Paint(64, [](glm::vec2 p, float size) {
    const float radius = size * 0.5f - 4.0f;
    return White(Coverage(std::abs(glm::length(p) - radius) - 3.0f));
  });
}

PixelImage MakeRoundedSprite() {
  return Paint(48, [](glm::vec2 p, float size) {
    // Edges run to the image border, so the stretched middle of a 9-slice stays solid.
    return White(Coverage(RoundedBoxDistance(p, glm::vec2(size * 0.5f), 16.0f)));
  });
}

PixelImage MakeArrowSprite() {
  // A notched arrow head; the notch makes its direction readable even when it is small.
  const std::array<glm::vec2, 4> shape{{{27, 0}, {-21, 24}, {-10, 0}, {-21, -24}}};
  return Paint(64,
               [shape](glm::vec2 p, float) { return White(Coverage(PolygonDistance(p, shape))); });
}

PixelImage MakeJoystickBgSprite() {
  return Paint(128, [](glm::vec2 p, float size) {
    const float r = glm::length(p);
    const float outer = size * 0.5f - 1.5f;
    const float disc = Coverage(r - outer);
    const float rim = Coverage(std::abs(r - (outer - 3.0f)) - 3.0f);
    return White(std::max(disc * 0.35f, rim * 0.9f));
  });
}

PixelImage MakeJoystickKnobSprite() {
  return Paint(64, [](glm::vec2 p, float size) {
    const float half = size * 0.5f;
    const float light = 0.82f + 0.18f * (p.y / half);  // lit from above
    return glm::vec4(glm::vec3(light), Coverage(glm::length(p) - (half - 1.0f)));
  });
}

PixelImage MakeSoftSprite() {
  return Paint(64, [](glm::vec2 p, float size) {
    const float t = std::clamp(glm::length(p) / (size * 0.5f), 0.0f, 1.0f);
    const float falloff = (1.0f - t * t);
    return White(falloff * falloff);
  });
}

}  // namespace squall
