/*
 * Uploads a whole list of ready-made quads once, then draws any range of it with its own
 * transform. Open comes first, then Upload, then any number of Draw calls, whose ranges must lie
 * within the last upload. The index buffer depends only on the number of quads, so it is shared by
 * all uploads and only ever grows.
 */
#include "platform/render/gl/quad_pass.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl/shaders.h"

namespace squall {

std::string QuadPass::Open() {
  if (auto error = program_.Build("quad", shaders::kQuadVertex, shaders::kQuadFragment);
      !error.empty()) {
    return error;
  }
  CreateBoundVertexArray(vao_, vertices_, indices_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  auto attribute = [](GLuint location, GLint size, GLenum type, GLboolean normalise,
                      size_t offset) {
    EnableVertexAttribute(location, size, type, normalise, stride, offset);
  };
  attribute(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, position));
  attribute(shaders::kUv, 2, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, uv));
  attribute(shaders::kQuadColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(QuadVertex, color));
  attribute(shaders::kLocal, 2, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, local));
  attribute(shaders::kFill, 4, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, fill));
  attribute(shaders::kMode, 1, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, mode));
  glBindVertexArray(0);
  // Room for 1024 quads from the start, so smaller uploads never rebuild the indices.
  GrowIndices(1024);
  return {};
}

void QuadPass::GrowIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  indexQuads_ = std::max(quads, indexQuads_ * 2);
  indexScratch_.clear();
  for (uint32_t q = 0; q < indexQuads_; ++q) {
    const uint32_t v = q * 4;
    // Both triangles start at the first corner, so the four vertices must run round the quad's
    // edge, unlike the particle quads. Quad 1 gives 4, 5, 6 and 4, 6, 7.
    indexScratch_.insert(indexScratch_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
  }
  // Binding the vertex array brings its index buffer with it, so the upload below needs no
  // separate bind.
  glBindVertexArray(vao_.Id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void QuadPass::Upload(const std::vector<QuadVertex>& vertices) {
  GrowIndices(vertices.size() / 4);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
  const size_t bytes = vertices.size() * sizeof(QuadVertex);
  vertexCapacity_ = std::max(bytes, vertexCapacity_);
  // Fresh storage on each upload lets the driver keep the old block for draws still reading it
  // instead of waiting. The size in bytes never shrinks.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

void QuadPass::Draw(size_t firstQuad, size_t quadCount, const glm::mat4& transform,
                    const FrameUniforms& frame, RenderStats& stats) {
  if (quadCount == 0) return;
  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(transform));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame.spriteTexture);
  glUniform1i(program_.Uniform("uSprites"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, frame.glyphTexture);
  glUniform1i(program_.Uniform("uGlyphs"), 1);
  // Leaves unit 0 active, so a later texture bind does not replace the glyphs on unit 1.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_.Id());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(firstQuad * 6 * sizeof(uint32_t)));
  glBindVertexArray(0);
  ++stats.drawCalls;
  stats.triangles += quadCount * 2;
  stats.uiQuads += quadCount;
}

}  // namespace squall
