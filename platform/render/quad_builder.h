#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/draw_list.h"
#include "platform/render/glyph_cache.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/text_layout.h"
#include "platform/render/view_camera.h"

namespace squall {

// One corner of a textured quad as the quad shader reads it.
struct QuadVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  uint32_t color = 0xFFFFFFFF;  // RGBA, 8 bits each, red in the lowest byte
  glm::vec2 local{0.0f};        // position within the whole quad, 0…1, for fills
  glm::vec4 fill{0.0f};         // method, amount, origin, clockwise
  float mode = 0;               // 0 sprite colour, 1 glyph coverage
};

// Turns interface quads, interface text, world text and blob shadows into quad corners, four per
// quad (lower-left, lower-right, upper-right, upper-left). No GL: the renderer uploads the result.
class QuadBuilder {
 public:
  QuadBuilder(const SpriteAtlas& sprites, GlyphCache& glyphs);

  void Clear() { vertices_.clear(); }
  size_t QuadCount() const { return vertices_.size() / 4; }
  const std::vector<QuadVertex>& Vertices() const { return vertices_; }

  void AddUiQuad(const UiQuad& quad);
  void AddUiText(const UiText& text);
  // World text faces the camera; it is rasterised at a size near its size on screen.
  void AddWorldText(const WorldText& text, const ViewCamera& camera, glm::vec2 viewport);
  void AddBlobShadow(const BlobShadow& blob);

  // The glyph size world text of `height` is rasterised at, seen at `depth` in front of the
  // camera: the smallest standard size at or above its height on screen.
  static int WorldTextPixelSize(float height, float depth, const ViewCamera& camera,
                                float viewportHeight);

 private:
  struct QuadCorners {
    std::array<glm::vec3, 4> position;
    std::array<glm::vec2, 4> uv;
    std::array<glm::vec2, 4> local;
  };
  void Emit(const QuadCorners& corners, uint32_t color, glm::vec4 fill, float mode);
  // The glyphs of the latest layout, block top-left corner at `origin`.
  void EmitGlyphs(glm::vec2 origin, uint32_t color);

  const SpriteAtlas& sprites_;
  GlyphCache& glyphs_;
  TextLayout layout_;
  std::vector<QuadVertex> vertices_;
};

uint32_t PackColor(glm::vec4 color);

}  // namespace squall
