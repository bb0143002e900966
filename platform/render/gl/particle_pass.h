#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/draw_list.h"
#include "platform/render/gl/frame_uniforms.h"
#include "platform/render/gl/gl_object.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/render_stats.h"
#include "platform/render/sprite_atlas.h"

namespace squall {

// Camera-facing particle sprites as plain quads from one streaming buffer. Effects are
// evaluated in the vertex shader from their births (one row of constants per effect in a float
// texture); ready-made sprites are read in place. Effects and sprites are sorted far to near
// (an effect by its emitter) and drawn blended in one call, additive ones in a second.
class ParticlePass {
 public:
  std::string Open();
  // `keepEvery` 2 draws every other particle of an effect, twice the area: a cheaper funnel of
  // the same look on a slow renderer.
  void Build(const DrawList& list, const SpriteAtlas& sprites, RenderStats& stats,
             int keepEvery = 1);
  void Draw(const FrameUniforms& frame, RenderStats& stats);

 private:
  struct Vertex {
    float birth[4];   // age, seed, row, 1 for a ready-made sprite
    float origin[4];  // world effects: emitter position, scale; sprites: position, size
    uint8_t color[4];
  };
  struct Sprite {
    glm::vec4 positionSize;
    glm::vec4 color;
    uint32_t row;
  };
  struct Item {
    float depth;
    uint32_t index;  // effect index, or sprite number with kSpriteBit set
    bool additive;
  };
  static constexpr uint32_t kSpriteBit = 0x80000000u;

  void Collect(const DrawList& list, const SpriteAtlas& sprites);
  void Emit(const DrawList& list, const Item& item, int keepEvery);
  void AddQuad(const float birth[4], const float origin[4], glm::vec4 color);
  void EnsureCapacity();
  void DrawRange(size_t first, size_t count, bool additive, RenderStats& stats);

  GlProgram program_;
  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  GlTexture params_;
  size_t vertexCapacity_ = 0;  // quads
  size_t rowCapacity_ = 0;
  GLint uViewProjection_ = -1, uCameraRight_ = -1, uCameraUp_ = -1, uCameraPosition_ = -1;
  GLint uFogColor_ = -1, uFog_ = -1, uAdditive_ = -1, uSprites_ = -1, uParams_ = -1;

  std::vector<glm::vec4> rows_;  // kRowWidth texels per effect or sprite batch
  std::vector<Sprite> sprites_;
  std::vector<Item> items_;
  std::vector<Vertex> quads_;  // four vertices per particle
  std::vector<uint32_t> indexData_;
  size_t blendedQuads_ = 0;
};

}  // namespace squall
