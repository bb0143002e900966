#pragma once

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

// ViewCamera-facing particle sprites. Blended particles of every batch are sorted far to near and
// drawn in one call, additive ones in a second (their order does not matter).
class ParticlePass {
 public:
  std::string Open();
  void Build(const std::vector<ParticleBatch>& batches, const SpriteAtlas& sprites,
             const ViewCamera& camera, RenderStats& stats);
  void Draw(const FrameUniforms& frame, RenderStats& stats);

 private:
  struct GpuParticle {
    glm::vec4 positionSize;
    glm::vec4 color;
    glm::vec4 uv;
  };
  struct Sorted {
    float depth;
    uint32_t index;
  };
  void DrawRange(size_t first, size_t count, bool additive, const FrameUniforms& frame,
                 RenderStats& stats);

  GlProgram program_;
  GlVertexArray vao_;
  GlBuffer buffer_;
  size_t capacity_ = 0;
  std::vector<GpuParticle> staged_;
  std::vector<GpuParticle> additive_;
  std::vector<Sorted> order_;
  std::vector<GpuParticle> gpu_;
  size_t blendedCount_ = 0;
};

}  // namespace squall
