#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/model/mesh_data.h"
#include "platform/render/draw_list.h"
#include "platform/render/frustum.h"
#include "platform/render/gl/frame_uniforms.h"
#include "platform/render/gl/gl_object.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/render_stats.h"

namespace squall {

// Uploaded meshes and their instanced drawing. Each frame the instances are culled, then
// grouped by mesh (a counting sort, no allocation once warm) into one instance buffer, so a
// mesh costs one draw call per pass however many copies of it are drawn.
class MeshPass {
 public:
  std::string Open();
  MeshId Upload(const MeshData& mesh);

  // Culls against the view (and, for shadow casters, the light's volume) and groups.
  void Build(const std::vector<MeshInstance>& instances, const Frustum& view, const Frustum* light,
             RenderStats& stats);
  void UploadInstances();
  void DrawShadowCasters(const FrameUniforms& frame, RenderStats& stats);
  void DrawOpaque(const FrameUniforms& frame, RenderStats& stats);
  void DrawTranslucent(const FrameUniforms& frame, RenderStats& stats);

 private:
  struct GpuMesh {
    GlVertexArray vao;
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
    glm::vec3 center{0.0f};
    float radius = 0;
    bool translucent = false;
  };
  struct GpuInstance {
    glm::mat4 model;
    glm::vec4 tint;
  };
  // Instances of one mesh with one blending, shadow casters first: the shadow pass draws the
  // first `casters`, the colour pass all of them.
  struct Group {
    uint32_t mesh;
    uint32_t first;
    uint32_t count;
    uint32_t casters;
    bool translucent;
  };
  struct Visible {
    uint32_t instance;
    uint32_t key;
  };

  void DrawGroups(bool translucent, bool castersOnly, RenderStats& stats);
  void BindInstances(uint32_t first) const;
  void SetLitUniforms(const FrameUniforms& frame) const;

  GlProgram lit_;
  GlProgram unshadowed_;  // lit per vertex, when there is no shadow map to read
  GlProgram shadow_;
  GlBuffer instanceBuffer_;
  size_t instanceCapacity_ = 0;
  std::vector<GpuMesh> meshes_;
  std::vector<Visible> visible_;
  std::vector<uint32_t> keyStart_;
  std::vector<GpuInstance> gpuInstances_;
  std::vector<Group> groups_;
};

}  // namespace squall
