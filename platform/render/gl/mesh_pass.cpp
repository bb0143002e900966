#include "platform/render/gl/mesh_pass.h"

#include <algorithm>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl/shaders.h"

namespace squall {
namespace {

// A group key packs mesh, blending and shadow casting, so sorting by key groups all three.
uint32_t Key(uint32_t mesh, bool translucent, bool caster) {
  return mesh * 4 + (translucent ? 2u : 0u) + (caster ? 0u : 1u);
}

float MaxScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                             glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

void SetVertexLayout() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  EnableVertexAttribute(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        offsetof(MeshVertex, position));
  EnableVertexAttribute(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        offsetof(MeshVertex, normal));
  EnableVertexAttribute(shaders::kColor, 4, GL_FLOAT, GL_FALSE, stride,
                        offsetof(MeshVertex, color));
  for (GLuint k = 0; k < 5; ++k) {
    glEnableVertexAttribArray(shaders::kModel0 + k);
    glVertexAttribDivisor(shaders::kModel0 + k, 1);
  }
}

}  // namespace

std::string MeshPass::Open() {
  if (auto error = lit_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
      !error.empty()) {
    return error;
  }
  if (auto error = unshadowed_.Build("mesh-unshadowed", shaders::kMeshVertexUnshadowed,
                                     shaders::kMeshFragmentUnshadowed);
      !error.empty()) {
    return error;
  }
  if (auto error = shadow_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
      !error.empty()) {
    return error;
  }
  instanceBuffer_ = GlBuffer::Create();
  return {};
}

MeshId MeshPass::Upload(const MeshData& data) {
  GpuMesh mesh;
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  mesh.center = (data.boundsMin + data.boundsMax) * 0.5f;
  mesh.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
  mesh.translucent = data.HasTranslucency();
  mesh.vao = GlVertexArray::Create();
  mesh.vertices = GlBuffer::Create();
  mesh.indices = GlBuffer::Create();
  glBindVertexArray(mesh.vao.Id());
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.Id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.Id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  SetVertexLayout();
  glBindVertexArray(0);
  meshes_.push_back(std::move(mesh));
  return static_cast<MeshId>(meshes_.size() - 1);
}

void MeshPass::Build(const std::vector<MeshInstance>& instances, const Frustum& view,
                     const Frustum* light, RenderStats& stats) {
  visible_.clear();
  keyStart_.assign(meshes_.size() * 4 + 1, 0);
  for (size_t i = 0; i < instances.size(); ++i) {
    const MeshInstance& instance = instances[i];
    const auto mesh = static_cast<uint32_t>(instance.mesh);
    if (mesh >= meshes_.size() || meshes_[mesh].indexCount == 0) continue;
    const GpuMesh& gpu = meshes_[mesh];
    const glm::vec3 center = glm::vec3(instance.model * glm::vec4(gpu.center, 1.0f));
    const float radius = gpu.radius * MaxScale(instance.model);
    const bool caster = instance.castShadow && light && light->Intersects(center, radius);
    if (!caster && !view.Intersects(center, radius)) continue;
    const bool translucent = gpu.translucent || instance.tint.a < 1.0f;
    const uint32_t key = Key(mesh, translucent, caster);
    visible_.push_back({static_cast<uint32_t>(i), key});
    ++keyStart_[key + 1];
  }
  for (size_t k = 1; k < keyStart_.size(); ++k) keyStart_[k] += keyStart_[k - 1];
  gpuInstances_.resize(visible_.size());
  groups_.clear();
  for (uint32_t key = 0; key + 1 < keyStart_.size(); ++key) {
    const uint32_t count = keyStart_[key + 1] - keyStart_[key];
    if (count == 0) continue;
    const uint32_t mesh = key / 4;
    const bool translucent = (key & 2) != 0, caster = (key & 1) == 0;
    Group* last = groups_.empty() ? nullptr : &groups_.back();
    if (last && last->mesh == mesh && last->translucent == translucent) {
      last->count += count;  // the non-casters right after this mesh's casters
    } else {
      groups_.push_back({mesh, keyStart_[key], count, caster ? count : 0, translucent});
    }
  }
  // Scatter: keyStart_ now walks forward as each slot is filled.
  for (const Visible& v : visible_) {
    const MeshInstance& instance = instances[v.instance];
    gpuInstances_[keyStart_[v.key]++] = {instance.model, instance.tint};
  }
  stats.meshInstances = visible_.size();
}

void MeshPass::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  const size_t bytes = gpuInstances_.size() * sizeof(GpuInstance);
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
  const size_t base = first * sizeof(GpuInstance);
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(shaders::kModel0 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + column * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(shaders::kTint, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(GpuInstance, tint)));
}

void MeshPass::DrawGroups(bool translucent, bool castersOnly, RenderStats& stats) {
  for (const Group& group : groups_) {
    const uint32_t count = castersOnly ? group.casters : group.count;
    if (group.translucent != translucent || count == 0) continue;
    const GpuMesh& mesh = meshes_[group.mesh];
    glBindVertexArray(mesh.vao.Id());
    BindInstances(group.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<size_t>(mesh.indexCount / 3) * count;
  }
  glBindVertexArray(0);
}

void MeshPass::DrawShadowCasters(const FrameUniforms& frame, RenderStats& stats) {
  shadow_.Use();
  glUniformMatrix4fv(shadow_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(frame.lightViewProjection));
  DrawGroups(false, true, stats);
}

void MeshPass::SetLitUniforms(const FrameUniforms& frame) const {
  const Lighting& light = *frame.lighting;
  const bool shadowed = frame.shadowStrength > 0.0f;
  const GlProgram& program = shadowed ? lit_ : unshadowed_;
  program.Use();
  glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(frame.viewProjection));
  glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(frame.lightDirection));
  glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(light.color));
  glUniform3fv(program.Uniform("uAmbientSky"), 1, glm::value_ptr(light.ambientSky));
  glUniform3fv(program.Uniform("uAmbientGround"), 1, glm::value_ptr(light.ambientGround));
  glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(frame.cameraPosition));
  glUniform3fv(program.Uniform("uFogColor"), 1, glm::value_ptr(light.fogColor));
  glUniform2fv(program.Uniform("uFog"), 1, glm::value_ptr(frame.fog));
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
  SetLitUniforms(frame);
  DrawGroups(true, false, stats);
}

}  // namespace squall
