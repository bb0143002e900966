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
#include "platform/render/size_classes.h"

namespace squall {

// Uploaded meshes and their instanced drawing. Every mesh's triangles are laid out corner by
// corner in one texture, and an instance names its mesh's first corner and corner count, so
// instances of different meshes can share a draw call: each call draws its instances as many
// corners as the largest mesh in it, and the corners past an instance's own count fall off
// screen. Each frame the instances are culled, then grouped by size class (a counting sort and
// a small split of the kinds in view, no allocation once warm) into one instance buffer, so a
// pass costs at most kMaxClasses draw calls whatever meshes and how many copies are in view.
class MeshPass {
 public:
  static constexpr int kMaxClasses = 6;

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
  struct Mesh {
    uint32_t firstCorner = 0;
    uint32_t corners = 0;  // three a triangle
    glm::vec3 center{0.0f};
    float radius = 0;
    bool translucent = false;
  };
  struct GpuInstance {
    glm::mat4 model;
    glm::vec4 tint;
    int32_t firstCorner;
    int32_t corners;
  };
  // Instances of one size class with one blending, shadow casters first: the shadow pass draws
  // the first `casters`, the colour pass all of them.
  struct Group {
    uint32_t corners;  // the largest mesh's, drawn for every instance
    uint32_t first;
    uint32_t count;
    uint32_t casters;
    size_t triangles;
    size_t casterTriangles;
    bool translucent;
  };
  struct Visible {
    uint32_t instance;
    uint32_t key;
  };

  void ChooseGroups();
  void UploadCorners();
  void DrawGroups(bool translucent, bool castersOnly, RenderStats& stats);
  void BindInstances(uint32_t first) const;
  void BindCorners(const GlProgram& program) const;
  void SetLitUniforms(const FrameUniforms& frame) const;

  GlProgram lit_;
  GlProgram unshadowed_;  // lit per vertex, when there is no shadow map to read
  GlProgram shadow_;
  GlVertexArray vao_;
  GlBuffer instanceBuffer_;
  size_t instanceCapacity_ = 0;
  // Every mesh's corners, one layer each for positions, normals and colours, row by row.
  GlTexture cornerTexture_;
  std::vector<glm::vec4> cornerLayers_[3];
  uint32_t cornerCount_ = 0;
  bool cornersDirty_ = false;
  // 0, 1, 2 … up to the largest mesh's corner count: the one per-vertex attribute.
  GlBuffer cornerNumbers_;
  uint32_t cornerNumberCount_ = 0;
  std::vector<Mesh> meshes_;
  std::vector<uint32_t> bySize_;  // mesh ids, fewest corners first
  std::vector<Visible> visible_;
  std::vector<uint32_t> keyStart_;
  std::vector<GpuInstance> gpuInstances_;
  std::vector<Group> groups_;
  // Scratch of the grouping: the kinds in view, their sizes and weights, and the runs chosen.
  SizeClasses classes_;
  std::vector<uint32_t> inView_, sizes_, weights_, runEnds_;
};

}  // namespace squall
