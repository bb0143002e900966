#pragma once

#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/funnel_body.h"
#include "platform/render/gl/frame_uniforms.h"
#include "platform/render/gl/gl_object.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/render_stats.h"

namespace squall {

// Funnel effects drawn as translucent bodies (funnel_body.h), all of them in one call, textured
// with a tiling noise that the bands and the flow are read from.
class BodyPass {
 public:
  std::string Open();
  void Build(const DrawList& list);
  void Draw(const FrameUniforms& frame, RenderStats& stats);

 private:
  void Upload();

  FunnelBodies bodies_;
  GlProgram program_;
  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  GlTexture noise_;
  size_t quadCapacity_ = 0;
  GLint uViewProjection_ = -1, uCameraPosition_ = -1, uFogColor_ = -1, uFog_ = -1, uNoise_ = -1;
};

}  // namespace squall
