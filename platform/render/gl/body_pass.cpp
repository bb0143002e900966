/*
 * Draws the frame's funnel effects as one blended, indexed mesh lit by nothing but its vertex
 * colours, noise and fog inputs. Open runs once with a GL context current and makes the program,
 * buffers and noise texture. Each frame Build turns the draw list into quads on the CPU, and Draw
 * then uploads those quads and issues a single call. The quads held by bodies_ link the two steps,
 * so Draw shows whatever the last Build left there.
 */
#include "platform/render/gl/body_pass.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl/shaders.h"

namespace squall {
namespace {

constexpr int kNoiseSize = 64;

}  // namespace

std::string BodyPass::Open() {
  if (auto error = program_.Build("body", shaders::kBodyVertex, shaders::kBodyFragment);
      !error.empty()) {
    return error;
  }
  uViewProjection_ = program_.Uniform("uViewProjection");
  uCameraPosition_ = program_.Uniform("uCameraPosition");
  uFogColor_ = program_.Uniform("uFogColor");
  uFog_ = program_.Uniform("uFog");
  uNoise_ = program_.Uniform("uNoise");
  // The vertex array stays bound through the attribute calls, which record their layout in it
  // along with the index buffer binding.
  CreateBoundVertexArray(vao_, vertices_, indices_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(BodyVertex));
  EnableVertexAttribute(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        offsetof(BodyVertex, position));
  EnableVertexAttribute(shaders::kUv, 2, GL_FLOAT, GL_FALSE, stride, offsetof(BodyVertex, uv));
  // GL_TRUE maps each colour byte from 0–255 to 0–1 for the shader.
  EnableVertexAttribute(shaders::kQuadColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        offsetof(BodyVertex, color));
  glBindVertexArray(0);

  const PixelImage noise = MakeBodyNoise(kNoiseSize);
  noise_ = GlTexture::Create();
  glBindTexture(GL_TEXTURE_2D, noise_.Id());
  // The noise has one byte a texel, so rows need not end on GL's default four-byte boundary.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, noise.width, noise.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               noise.pixels.data());
  // Only level 0 is uploaded; GL's default minifying filter wants mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return {};
}

void BodyPass::Build(const DrawList& list) {
  bodies_.Clear();
  for (const ParticleEffect& effect : list.particleEffects) bodies_.Add(effect);
  bodies_.Build(list.camera);
}

// Draw binds vao_ first, because the index buffer binding made here is stored in the bound vertex
// array.
void BodyPass::Upload() {
  const auto& vertices = bodies_.Quads();
  const size_t quads = vertices.size() / 4;
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
  if (quads > quadCapacity_) {
    // Growing at least twofold keeps reallocations rare: with room for 100 quads, 120 gives 200
    // and 500 gives 500.
    quadCapacity_ = std::max(quads, quadCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * 4 * sizeof(BodyVertex)),
                 nullptr, GL_STREAM_DRAW);
    // The corners of every quad as the bodies lay them out; the same for every frame.
    std::vector<uint32_t> indices;
    indices.reserve(quadCapacity_ * 6);
    for (uint32_t q = 0; q < quadCapacity_; ++q) {
      // Quad 1 starts at vertex 4 and becomes 4, 5, 6 and 6, 5, 7.
      for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(q * 4 + k);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(BodyVertex)),
                  vertices.data());
}

void BodyPass::Draw(const FrameUniforms& frame, RenderStats& stats) {
  if (bodies_.Empty()) return;
  glBindVertexArray(vao_.Id());
  Upload();
  program_.Use();
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  glUniform3fv(uCameraPosition_, 1, glm::value_ptr(frame.cameraPosition));
  // frame.lighting is null by default and must be set before a frame with bodies is drawn.
  glUniform3fv(uFogColor_, 1, glm::value_ptr(frame.lighting->fogColor));
  glUniform2fv(uFog_, 1, glm::value_ptr(frame.fog));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, noise_.Id());
  glUniform1i(uNoise_, 0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const size_t quads = bodies_.Quads().size() / 4;
  // One call keeps the quads in Build's order, which the blending depends on.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++stats.drawCalls;
  stats.triangles += quads * 2;
}

}  // namespace squall
