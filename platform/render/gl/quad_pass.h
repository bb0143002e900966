#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/gl/frame_uniforms.h"
#include "platform/render/gl/gl_object.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/quad_builder.h"
#include "platform/render/render_stats.h"

namespace squall {

// Draws ranges of the quads a QuadBuilder made, from the sprite and glyph atlases at once, so
// consecutive interface elements never split a draw call.
class QuadPass {
 public:
  std::string Open();
  void Upload(const std::vector<QuadVertex>& vertices);
  void Draw(size_t firstQuad, size_t quadCount, const glm::mat4& transform,
            const FrameUniforms& frame, RenderStats& stats);

 private:
  void GrowIndices(size_t quads);

  GlProgram program_;
  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  size_t vertexCapacity_ = 0;
  size_t indexQuads_ = 0;
  std::vector<uint32_t> indexScratch_;
};

}  // namespace squall
