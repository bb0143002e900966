#include "platform/render/gl/particle_pass.h"

#include <algorithm>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl/shaders.h"

namespace squall {
namespace {

template <typename T>
T ReadField(const std::byte* item, size_t offset) {
  T value;
  std::memcpy(&value, item + offset, sizeof(T));
  return value;
}

}  // namespace

std::string ParticlePass::Open() {
  if (auto error = program_.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment);
      !error.empty()) {
    return error;
  }
  vao_ = GlVertexArray::Create();
  buffer_ = GlBuffer::Create();
  glBindVertexArray(vao_.Id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
  const GLuint locations[] = {shaders::kParticle, shaders::kParticleColor, shaders::kParticleUv};
  for (GLuint k = 0; k < 3; ++k) {
    glEnableVertexAttribArray(locations[k]);
    glVertexAttribDivisor(locations[k], 1);
  }
  glBindVertexArray(0);
  return {};
}

void ParticlePass::Build(const std::vector<ParticleBatch>& batches, const SpriteAtlas& sprites,
                         const ViewCamera& camera, RenderStats& stats) {
  staged_.clear();
  additive_.clear();
  order_.clear();
  gpu_.clear();
  const glm::vec3 forward = camera.Forward();
  const SpriteId soft = sprites.Find("soft");
  for (const ParticleBatch& batch : batches) {
    const SpriteInfo& sprite = sprites.Info(batch.sprite == SpriteId::None ? soft : batch.sprite);
    const glm::vec4 uv{sprite.uvMin, sprite.uvMax};
    for (size_t i = 0; i < batch.count; ++i) {
      const std::byte* item = batch.data + i * batch.stride;
      const auto position = ReadField<glm::vec3>(item, batch.positionOffset);
      const auto size = ReadField<float>(item, batch.sizeOffset);
      const auto color = ReadField<glm::vec4>(item, batch.colorOffset);
      if (size <= 0.0f || color.a <= 0.0f) continue;
      const float depth = glm::dot(position - camera.position, forward);
      if (depth < camera.nearPlane - size) continue;  // wholly behind the camera
      if (batch.additive) {
        additive_.push_back({{position, size}, color, uv});
      } else {
        order_.push_back({depth, static_cast<uint32_t>(staged_.size())});
        staged_.push_back({{position, size}, color, uv});
      }
    }
  }
  std::sort(order_.begin(), order_.end(),
            [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
  for (const Sorted& s : order_) gpu_.push_back(staged_[s.index]);
  blendedCount_ = gpu_.size();
  gpu_.insert(gpu_.end(), additive_.begin(), additive_.end());
  stats.particles = gpu_.size();
}

void ParticlePass::Draw(const FrameUniforms& frame, RenderStats& stats) {
  if (gpu_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
  const size_t bytes = gpu_.size() * sizeof(GpuParticle);
  capacity_ = std::max(bytes, capacity_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), gpu_.data());
  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(frame.viewProjection));
  glUniform3fv(program_.Uniform("uCameraRight"), 1, glm::value_ptr(frame.cameraRight));
  glUniform3fv(program_.Uniform("uCameraUp"), 1, glm::value_ptr(frame.cameraUp));
  glUniform3fv(program_.Uniform("uCameraPosition"), 1, glm::value_ptr(frame.cameraPosition));
  glUniform3fv(program_.Uniform("uFogColor"), 1, glm::value_ptr(frame.lighting->fogColor));
  glUniform2fv(program_.Uniform("uFog"), 1, glm::value_ptr(frame.fog));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame.spriteTexture);
  glUniform1i(program_.Uniform("uSprites"), 0);
  glBindVertexArray(vao_.Id());
  DrawRange(0, blendedCount_, false, frame, stats);
  DrawRange(blendedCount_, gpu_.size() - blendedCount_, true, frame, stats);
  glBindVertexArray(0);
}

void ParticlePass::DrawRange(size_t first, size_t count, bool additive, const FrameUniforms&,
                             RenderStats& stats) {
  if (count == 0) return;
  constexpr auto stride = static_cast<GLsizei>(sizeof(GpuParticle));
  const size_t base = first * sizeof(GpuParticle);
  glVertexAttribPointer(shaders::kParticle, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base));
  glVertexAttribPointer(shaders::kParticleColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(GpuParticle, color)));
  glVertexAttribPointer(shaders::kParticleUv, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(GpuParticle, uv)));
  glUniform1f(program_.Uniform("uAdditive"), additive ? 1.0f : 0.0f);
  if (additive) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.triangles += count * 2;
}

}  // namespace squall
