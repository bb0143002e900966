/*
 * Culls mesh instances, sorts them into a few groups and draws each group with one instanced call
 * whose vertices are fetched from a texture. Upload appends a mesh's corners to CPU-side layers
 * and returns an id that instances use to name it. Each frame runs Build, then UploadInstances,
 * then the draw calls, which all read the same groups and instance buffer. Corner data reaches the
 * GPU inside UploadInstances, and only after a new mesh has marked it dirty.
 */
#include "platform/render/gl/mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl/shaders.h"

namespace squall {
namespace {

// Corners per row of the corner texture (the shaders split a corner number with & 2047 and
// >> 11) and the most rows: 2048 is the least texture size GL ES 3.0 promises.
constexpr uint32_t kRowCorners = 2048;
// The limit is 2048 × 2048 = 4,194,304 corners, shared by all uploaded meshes.
constexpr uint32_t kMaxCorners = kRowCorners * 2048;

// A key packs mesh, blending and shadow casting, so counting by key sorts all three.
uint32_t Key(uint32_t mesh, bool translucent, bool caster) {
  // Mesh 5, translucent and casting, gives 5 * 4 + 2 + 0 = 22, and dividing by 4 gives the mesh
  // back. Casters take the even keys.
  return mesh * 4 + (translucent ? 2u : 0u) + (caster ? 0u : 1u);
}

// The longest column is the largest axis scale, so a bounding sphere grown by it still encloses a
// mesh scaled unevenly: scales of 1, 2 and 3 give 3.
float MaxScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                             glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

std::string BuildMeshProgram(GlProgram& program, const char* name, const char* vertexMain,
                             const char* fragment) {
  const std::string vertex = std::string(shaders::kMeshVertexHead) + vertexMain;
  return program.Build(name, vertex.c_str(), fragment);
}

bool IndicesInRange(const MeshData& data) {
  return std::all_of(data.indices.begin(), data.indices.end(),
                     [&](uint32_t i) { return i < data.vertices.size(); });
}

}  // namespace

std::string MeshPass::Open() {
  if (auto error = BuildMeshProgram(lit_, "mesh", shaders::kMeshVertexMain, shaders::kMeshFragment);
      !error.empty()) {
    return error;
  }
  if (auto error =
          BuildMeshProgram(unshadowed_, "mesh-unshadowed", shaders::kMeshVertexUnshadowedMain,
                           shaders::kMeshFragmentUnshadowed);
      !error.empty()) {
    return error;
  }
  if (auto error =
          BuildMeshProgram(shadow_, "shadow", shaders::kShadowVertexMain, shaders::kShadowFragment);
      !error.empty()) {
    return error;
  }
  instanceBuffer_ = GlBuffer::Create();
  cornerNumbers_ = GlBuffer::Create();
  cornerTexture_ = GlTexture::Create();
  glBindTexture(GL_TEXTURE_2D_ARRAY, cornerTexture_.Id());
  // GL ES 3.0 does not filter 32-bit float textures, so anything but nearest would leave this one
  // incomplete. The shaders also want exact texels.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  vao_ = GlVertexArray::Create();
  glBindVertexArray(vao_.Id());
  glBindBuffer(GL_ARRAY_BUFFER, cornerNumbers_.Id());
  glEnableVertexAttribArray(shaders::kCorner);
  glVertexAttribIPointer(shaders::kCorner, 1, GL_INT, 0, nullptr);
  // These attributes advance once per instance. Their pointers are set by BindInstances for each
  // group, and the loop relies on the per-instance locations running without a gap from kModel0 to
  // kMeshCorners.
  for (GLuint k = shaders::kModel0; k <= shaders::kMeshCorners; ++k) {
    glEnableVertexAttribArray(k);
    glVertexAttribDivisor(k, 1);
  }
  glBindVertexArray(0);
  return {};
}

// Makes no GL calls. An id is returned even for a mesh that is turned down; it keeps zero corners,
// and Build skips its instances.
MeshId MeshPass::Upload(const MeshData& data) {
  Mesh mesh;
  mesh.center = (data.boundsMin + data.boundsMax) * 0.5f;
  // Half the diagonal of the bounds gives a sphere round the whole box, which is what the frustum
  // tests use.
  mesh.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
  mesh.translucent = data.HasTranslucency();
  mesh.firstCorner = cornerCount_;
  // The count is checked against the room left; cornerCount_ never exceeds kMaxCorners, so that
  // subtraction cannot wrap.
  const size_t corners = data.indices.size();
  // A mesh that does not fit, or names vertices it does not have, draws nothing.
  if (corners <= kMaxCorners - cornerCount_ && IndicesInRange(data)) {
    mesh.corners = static_cast<uint32_t>(corners);
    // Rounds up to whole rows: 2000 corners in use plus 100 new ones need 2 rows, or 4096 texels.
    const size_t rows = (cornerCount_ + corners + kRowCorners - 1) / kRowCorners;
    for (std::vector<glm::vec4>& layer : cornerLayers_) {
      if (layer.size() < rows * kRowCorners) layer.resize(rows * kRowCorners, glm::vec4(0.0f));
    }
    for (size_t k = 0; k < corners; ++k) {
      // Shared vertices are copied out once per index, so a quad with 4 vertices and 6 indices
      // takes 6 places in each layer.
      const MeshVertex& v = data.vertices[data.indices[k]];
      const size_t at = cornerCount_ + k;
      cornerLayers_[0][at] = glm::vec4(v.position, 1.0f);
      cornerLayers_[1][at] = glm::vec4(v.normal, 0.0f);
      cornerLayers_[2][at] = v.color;
    }
    cornerCount_ += mesh.corners;
    cornersDirty_ = cornersDirty_ || mesh.corners > 0;
  }
  const auto id = static_cast<uint32_t>(meshes_.size());
  meshes_.push_back(mesh);
  // Keeps bySize_ sorted without a full sort; a mesh with as many corners as others goes after
  // them. ChooseGroups depends on this order.
  const auto at = std::upper_bound(bySize_.begin(), bySize_.end(), mesh.corners,
                                   [&](uint32_t c, uint32_t m) { return c < meshes_[m].corners; });
  bySize_.insert(at, id);
  return static_cast<MeshId>(id);
}

// Works as a counting sort: cull and count by key, let ChooseGroups turn the counts into starting
// places, then scatter the instances. A null light means nothing casts.
void MeshPass::Build(const std::vector<MeshInstance>& instances, const Frustum& view,
                     const Frustum* light, RenderStats& stats) {
  visible_.clear();
  // Four keys per mesh, counted afresh each frame.
  keyStart_.assign(meshes_.size() * 4, 0);
  for (size_t i = 0; i < instances.size(); ++i) {
    const MeshInstance& instance = instances[i];
    const auto mesh = static_cast<uint32_t>(instance.mesh);
    // Skips ids that were never handed out and meshes with nothing to draw.
    if (mesh >= meshes_.size() || meshes_[mesh].corners == 0) continue;
    const Mesh& m = meshes_[mesh];
    const glm::vec3 center = glm::vec3(instance.model * glm::vec4(m.center, 1.0f));
    const float radius = m.radius * MaxScale(instance.model);
    const bool caster = instance.castShadow && light && light->Intersects(center, radius);
    // A caster outside the view is kept, since its shadow may still fall inside it.
    if (!caster && !view.Intersects(center, radius)) continue;
    // A tint alpha below 1 moves an instance of an opaque mesh to the translucent groups.
    const bool translucent = m.translucent || instance.tint.a < 1.0f;
    const uint32_t key = Key(mesh, translucent, caster);
    visible_.push_back({static_cast<uint32_t>(i), key});
    ++keyStart_[key];
  }
  ChooseGroups();
  gpuInstances_.resize(visible_.size());
  // Scatter: keyStart_ now walks forward as each slot is filled.
  for (const Visible& v : visible_) {
    const MeshInstance& instance = instances[v.instance];
    const Mesh& mesh = meshes_[v.key / 4];
    // Instances with the same key keep their order in the list. A key that starts at 10 with three
    // instances fills 10, 11 and 12.
    gpuInstances_[keyStart_[v.key]++] = {instance.model, instance.tint,
                                         static_cast<int32_t>(mesh.firstCorner),
                                         static_cast<int32_t>(mesh.corners)};
  }
  stats.meshInstances = visible_.size();
}

// Turns keyStart_ from counts into first places, in drawing order: blending, size class, then
// casters before the rest, so each group's casters lead it.
void MeshPass::ChooseGroups() {
  // Expects keyStart_ to hold counts, so it must run between Build's counting and its scatter.
  inView_.clear();
  sizes_.clear();
  weights_.clear();
  // Walking bySize_ makes sizes_ ascend, so the last mesh of a run is its largest.
  for (uint32_t mesh : bySize_) {
    const uint32_t* count = &keyStart_[mesh * 4];
    const uint32_t all = count[0] + count[1] + count[2] + count[3];
    // Meshes with no instance kept this frame must not influence how the classes are split.
    if (all == 0) continue;
    inView_.push_back(mesh);
    sizes_.push_back(meshes_[mesh].corners);
    weights_.push_back(all + count[0] + count[2]);  // casters are drawn twice
  }
  // Each run end is one past the run's last entry in inView_: ends of 2 and 5 mean entries 0–1 and
  // 2–4. Opaque and translucent groups share these runs.
  classes_.Choose(sizes_, weights_, kMaxClasses, runEnds_);
  groups_.clear();
  uint32_t next = 0;
  for (const bool translucent : {false, true}) {
    uint32_t begin = 0;
    for (const uint32_t end : runEnds_) {
      Group group{sizes_[end - 1], next, 0, 0, 0, 0, translucent};
      for (const bool caster : {true, false}) {
        for (uint32_t i = begin; i < end; ++i) {
          const uint32_t mesh = inView_[i];
          uint32_t& slot = keyStart_[Key(mesh, translucent, caster)];
          // Swaps the count for the place where the key begins: a count of 3 with next at 10
          // stores 10 and moves next to 13.
          const uint32_t count = std::exchange(slot, next);
          next += count;
          // Counts the mesh's own triangles, leaving out the padding corners drawn to match the
          // largest mesh.
          const size_t triangles = size_t{count} * (meshes_[mesh].corners / 3);
          group.count += count;
          group.triangles += triangles;
          if (caster) {
            group.casters += count;
            group.casterTriangles += triangles;
          }
        }
      }
      // An empty group has not moved next, so dropping it leaves no hole in the instance buffer.
      if (group.count > 0) groups_.push_back(group);
      begin = end;
    }
  }
}

void MeshPass::UploadCorners() {
  // At least one row, so the texture has a valid size before any mesh is uploaded.
  const uint32_t rows = std::max<uint32_t>(1, (cornerCount_ + kRowCorners - 1) / kRowCorners);
  glBindTexture(GL_TEXTURE_2D_ARRAY, cornerTexture_.Id());
  // Storage is allocated anew and all layers are sent again, which is why the CPU copies are kept
  // after the upload.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA32F, kRowCorners, static_cast<GLsizei>(rows), 3, 0,
               GL_RGBA, GL_FLOAT, nullptr);
  for (GLint layer = 0; layer < 3; ++layer) {
    std::vector<glm::vec4>& texels = cornerLayers_[layer];
    // The upload reads whole rows, so each layer must reach the end of the last one.
    texels.resize(size_t{rows} * kRowCorners, glm::vec4(0.0f));
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kRowCorners, static_cast<GLsizei>(rows), 1,
                    GL_RGBA, GL_FLOAT, texels.data());
  }
  uint32_t largest = 0;
  for (const Mesh& mesh : meshes_) largest = std::max(largest, mesh.corners);
  // The buffer only has to cover the largest mesh, because every draw starts at corner 0. It is
  // refilled only when a larger mesh arrives.
  if (largest > cornerNumberCount_) {
    std::vector<int32_t> numbers(largest);
    std::iota(numbers.begin(), numbers.end(), 0);
    glBindBuffer(GL_ARRAY_BUFFER, cornerNumbers_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(numbers.size() * sizeof(int32_t)),
                 numbers.data(), GL_STATIC_DRAW);
    cornerNumberCount_ = largest;
  }
  cornersDirty_ = false;
}

// Call after Build and before the draws. New corners go up first, because the instances refer to
// them by position.
void MeshPass::UploadInstances() {
  if (cornersDirty_) UploadCorners();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  const size_t bytes = gpuInstances_.size() * sizeof(GpuInstance);
  // The capacity is in bytes and never shrinks.
  instanceCapacity_ = std::max(bytes, instanceCapacity_);
  // Fresh storage each frame ("orphaning"): the driver need not wait for the GPU to finish
  // reading last frame's instances before they are overwritten.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
               GL_STREAM_DRAW);
  if (bytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), gpuInstances_.data());
}

void MeshPass::BindInstances(uint32_t first) const {
  // No base-instance drawing in GL ES 3.0: point the per-instance attributes at the group.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  constexpr auto stride = static_cast<GLsizei>(sizeof(GpuInstance));
  // With GpuInstance at 88 bytes, a group whose first instance is 10 starts at byte 880.
  const size_t base = first * sizeof(GpuInstance);
  // A matrix attribute takes four locations, one per column, each 16 bytes after the last.
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(shaders::kModel0 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + column * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(shaders::kTint, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(GpuInstance, tint)));
  // Reads firstCorner and corners as one integer pair, so the two fields must stay adjacent and in
  // this order.
  glVertexAttribIPointer(shaders::kMeshCorners, 2, GL_INT, stride,
                         reinterpret_cast<void*>(base + offsetof(GpuInstance, firstCorner)));
}

// The program must already be in use, since glUniform1i acts on the current one. Corners sit on
// unit 1 to leave unit 0 for the shadow map, and unit 0 is active again on return.
void MeshPass::BindCorners(const GlProgram& program) const {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, cornerTexture_.Id());
  glUniform1i(program.Uniform("uCorners"), 1);
  glActiveTexture(GL_TEXTURE0);
}

void MeshPass::DrawGroups(bool translucent, bool castersOnly, RenderStats& stats) {
  glBindVertexArray(vao_.Id());
  for (const Group& group : groups_) {
    // Casters lead each group, so a shorter count from the same start draws just them.
    const uint32_t count = castersOnly ? group.casters : group.count;
    if (group.translucent != translucent || count == 0) continue;
    BindInstances(group.first);
    // Every instance runs the group's full corner count: a 12-corner mesh grouped with a 36-corner
    // one is drawn with 36.
    glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(group.corners),
                          static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += castersOnly ? group.casterTriangles : group.triangles;
  }
  glBindVertexArray(0);
}

void MeshPass::DrawShadowCasters(const FrameUniforms& frame, RenderStats& stats) {
  shadow_.Use();
  glUniformMatrix4fv(shadow_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(frame.lightViewProjection));
  BindCorners(shadow_);
  // Draws the casters of opaque groups only; translucent instances leave nothing in the shadow
  // map.
  DrawGroups(false, true, stats);
}

void MeshPass::SetLitUniforms(const FrameUniforms& frame) const {
  // frame.lighting must be set, as it is dereferenced without a check.
  const Lighting& light = *frame.lighting;
  // Zero shadow strength selects the cheaper program, which reads no shadow map.
  const bool shadowed = frame.shadowStrength > 0.0f;
  const GlProgram& program = shadowed ? lit_ : unshadowed_;
  program.Use();
  BindCorners(program);
  glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(frame.viewProjection));
  glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(frame.lightDirection));
  glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(light.color));
  glUniform3fv(program.Uniform("uAmbientSky"), 1, glm::value_ptr(light.ambientSky));
  glUniform3fv(program.Uniform("uAmbientGround"), 1, glm::value_ptr(light.ambientGround));
  glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(frame.cameraPosition));
  glUniform3fv(program.Uniform("uFogColor"), 1, glm::value_ptr(light.fogColor));
  glUniform2fv(program.Uniform("uFog"), 1, glm::value_ptr(frame.fog));
  // The remaining uniforms belong to lit_ alone.
  if (!shadowed) return;
  glUniformMatrix4fv(lit_.Uniform("uShadowMatrix"), 1, GL_FALSE,
                     glm::value_ptr(frame.shadowMatrix));
  glUniform1f(lit_.Uniform("uNormalOffset"), frame.normalOffset);
  glUniform1f(lit_.Uniform("uShadowStrength"), frame.shadowStrength);
  glUniform2fv(lit_.Uniform("uShadowTexel"), 1, glm::value_ptr(frame.shadowTexel));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame.shadowTexture);
  glUniform1i(lit_.Uniform("uShadowMap"), 0);
}

void MeshPass::DrawOpaque(const FrameUniforms& frame, RenderStats& stats) {
  SetLitUniforms(frame);
  DrawGroups(false, false, stats);
}

void MeshPass::DrawTranslucent(const FrameUniforms& frame, RenderStats& stats) {
  // Sets the uniforms again, because other passes may have switched programs since DrawOpaque.
  SetLitUniforms(frame);
  DrawGroups(true, false, stats);
}

}  // namespace squall
