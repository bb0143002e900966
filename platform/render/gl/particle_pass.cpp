/*
 * Turns a frame's particle effects and ready-made sprites into one ordered run of quads on the
 * CPU, then uploads and draws it in at most two calls. Open has to succeed first; Build then fills
 * the vectors that Draw sends to the GPU, so Build comes before Draw for each new draw list.
 * Inside Build, Collect gathers constant rows and sortable items, and Emit expands those items in
 * order. The split point blendedQuads_, found on the way, tells Draw where to switch blend modes.
 */
#include "platform/render/gl/particle_pass.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl/shaders.h"
#include "platform/render/pixel_image.h"

namespace squall {
namespace {

// Texels per row of the constants texture: the closed form's constants, then the sprite's
// rectangle in the atlas.
constexpr int kRowWidth = kParticleParamCount + 1;

template <typename T>
T ReadField(const std::byte* item, size_t offset) {
  T value;
  // Copying bytes works at any offset and stride, even where the field is not aligned for T; T
  // must be trivially copyable.
  std::memcpy(&value, item + offset, sizeof(T));
  return value;
}

const std::string& VertexSource() {
  // Joined once, on the first call. The order matters: the head holds the #version line, which
  // must come first, and main calls Evaluate, which must be declared before it.
  static const std::string source = std::string(shaders::kParticleVertexHead) +
                                    kParticleMotionGlsl + shaders::kParticleVertexMain;
  return source;
}

}  // namespace

std::string ParticlePass::Open() {
  // A non-empty string is the error and ends Open before any buffer or texture is made; an empty
  // one means success.
  if (auto error = program_.Build("particle", VertexSource().c_str(), shaders::kParticleFragment);
      !error.empty()) {
    return error;
  }
  uViewProjection_ = program_.Uniform("uViewProjection");
  uCameraRight_ = program_.Uniform("uCameraRight");
  uCameraUp_ = program_.Uniform("uCameraUp");
  uCameraPosition_ = program_.Uniform("uCameraPosition");
  uFogColor_ = program_.Uniform("uFogColor");
  uFog_ = program_.Uniform("uFog");
  uAdditive_ = program_.Uniform("uAdditive");
  uSprites_ = program_.Uniform("uSprites");
  uParams_ = program_.Uniform("uParams");
  params_ = GlTexture::Create();
  glBindTexture(GL_TEXTURE_2D, params_.Id());
  // The default minifying filter expects mipmaps, and this texture gets only level 0, so without
  // this it would be incomplete and read as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  CreateBoundVertexArray(vao_, vertices_, indices_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
  EnableVertexAttribute(shaders::kParticle, 4, GL_FLOAT, GL_FALSE, stride, offsetof(Vertex, birth));
  EnableVertexAttribute(shaders::kParticleOrigin, 4, GL_FLOAT, GL_FALSE, stride,
                        offsetof(Vertex, origin));
  // Normalised, so the shader sees the bytes 0 to 255 as 0 to 1 again.
  EnableVertexAttribute(shaders::kParticleColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        offsetof(Vertex, color));
  glBindVertexArray(0);
  return {};
}

void ParticlePass::Collect(const DrawList& list, const SpriteAtlas& sprites) {
  rows_.clear();
  sprites_.clear();
  items_.clear();
  const ViewCamera& camera = list.camera;
  const glm::vec3 forward = camera.Forward();
  const SpriteId soft = sprites.Find("soft");
  // Appends one row and returns its number, taken before the texels go in. A sprite batch passes
  // no params and gets zeros as padding, since the shader reads only the last texel of its row.
  auto addRow = [&](const ParticleParams* params, SpriteId sprite) {
    const SpriteInfo& info = sprites.Info(sprite == SpriteId::None ? soft : sprite);
    const auto row = static_cast<uint32_t>(rows_.size() / kRowWidth);
    if (params != nullptr) {
      rows_.insert(rows_.end(), params->begin(), params->end());
    } else {
      rows_.resize(rows_.size() + kParticleParamCount, glm::vec4(0.0f));
    }
    // The vertex shader reads this texel at column 10 and the constants at columns 0 to 9, so
    // kParticleParamCount and those literals must change together.
    rows_.emplace_back(info.uvMin, info.uvMax);
    return row;
  };
  for (size_t e = 0; e < list.particleEffects.size(); ++e) {
    const ParticleEffect& effect = list.particleEffects[e];
    if (effect.births.empty() || effect.bodyOpacity > 0.0f) continue;  // drawn as a body
    // Sorted by where the emitter stands (world effects: where the oldest was born).
    const bool world = effect.params[8].w > 0.5f;
    const glm::vec3 at =
        world ? glm::vec3(effect.births.front().origin) : glm::vec3(effect.params[3]);
    // The index is still the plain effect number here; it is repacked once the rows are known.
    items_.push_back(
        {glm::dot(at - camera.position, forward), static_cast<uint32_t>(e), effect.additive});
  }
  for (const ParticleBatch& batch : list.particles) {
    if (batch.count == 0) continue;
    const uint32_t row = addRow(nullptr, batch.sprite);
    for (size_t i = 0; i < batch.count; ++i) {
      const std::byte* item = batch.data + i * batch.stride;
      const auto position = ReadField<glm::vec3>(item, batch.positionOffset);
      const auto size = ReadField<float>(item, batch.sizeOffset);
      const auto color = ReadField<glm::vec4>(item, batch.colorOffset);
      if (size <= 0.0f || color.a <= 0.0f) continue;
      const float depth = glm::dot(position - camera.position, forward);
      // The margin of one size keeps sprites that straddle the near plane: with the plane at 0.5
      // and size 2, a sprite goes only below depth -1.5.
      if (depth < camera.nearPlane - size) continue;  // wholly behind the camera
      // Must come before the push below, because the current length of sprites_ is the number the
      // new sprite will get.
      items_.push_back(
          {depth, static_cast<uint32_t>(sprites_.size()) | kSpriteBit, batch.additive});
      sprites_.push_back({{position, size}, color, row});
    }
  }
  // Effect rows follow the sprite rows; an effect's item index becomes its row below.
  for (Item& item : items_) {
    if ((item.index & kSpriteBit) != 0) continue;
    const ParticleEffect& effect = list.particleEffects[item.index];
    // Row in the low 16 bits, effect number above it: effect 3 with row 5 becomes 0x00030005. Rows
    // must stay below 65536 and effect numbers below 32768, as the top bit marks sprites.
    item.index = addRow(&effect.params, effect.sprite) | (item.index << 16);
  }
  // Far to near; additive ones after all the blended (their order does not matter).
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    // When the two differ, the blended one goes first: a comes before b exactly when b is the
    // additive one.
    if (a.additive != b.additive) return b.additive;
    return a.depth > b.depth;
  });
}

// The four vertices are identical. The shader picks the corner from gl_VertexID & 3, which works
// because each quad starts at a multiple of four in quads_.
void ParticlePass::AddQuad(const float birth[4], const float origin[4], glm::vec4 color) {
  Vertex v;
  std::memcpy(v.birth, birth, sizeof v.birth);
  std::memcpy(v.origin, origin, sizeof v.origin);
  v.color[0] = UnitToByte(color.r);
  v.color[1] = UnitToByte(color.g);
  v.color[2] = UnitToByte(color.b);
  v.color[3] = UnitToByte(color.a);
  for (int k = 0; k < 4; ++k) quads_.push_back(v);
}

void ParticlePass::Emit(const DrawList& list, const Item& item, int keepEvery) {
  if ((item.index & kSpriteBit) != 0) {
    const Sprite& s = sprites_[item.index & ~kSpriteBit];
    // The 1 in the last place makes the shader skip Evaluate and take centre and size straight
    // from origin.
    const float birth[4] = {0.0f, 0.0f, static_cast<float>(s.row), 1.0f};
    AddQuad(birth, glm::value_ptr(s.positionSize), s.color);
    return;
  }
  const float row = static_cast<float>(item.index & 0xFFFFu);
  const ParticleEffect& effect = list.particleEffects[item.index >> 16];
  // Newest first: they are the lowest of a rising funnel, the farthest from a camera above.
  const size_t step = static_cast<size_t>(std::max(1, keepEvery));
  const std::span<const ParticleBirth> births = effect.births;
  for (size_t i = births.size(); i-- > 0;) {
    const ParticleBirth& b = births[i];
    // Chosen by seed rather than list position, so a birth's fate does not flip when older ones
    // leave the list. With step 2, the even seeds stay.
    if (step > 1 && b.seed % step != 0) continue;
    glm::vec4 origin = b.origin;
    const float birth[4] = {static_cast<float>(effect.clock - b.bornAt), static_cast<float>(b.seed),
                            row, 0.0f};
    glm::vec4 color = b.color;
    // Fewer particles, each covering for those left out.
    if (step > 1) color.a = std::min(1.0f, color.a * 1.4f);
    AddQuad(birth, glm::value_ptr(origin), color);
  }
}

void ParticlePass::Build(const DrawList& list, const SpriteAtlas& sprites, RenderStats& stats,
                         int keepEvery) {
  Collect(list, sprites);
  quads_.clear();
  blendedQuads_ = 0;
  for (const Item& item : items_) {
    Emit(list, item, keepEvery);
    // Blended items come first, so the last of them leaves the boundary here: blended items of 3
    // and 1 quads followed by 5 additive quads give 4 of 9.
    if (!item.additive) blendedQuads_ = quads_.size() / 4;
  }
  stats.particles = quads_.size() / 4;
}

// Call with vao_ bound, as Draw does: the index buffer binding belongs to the vertex array, and
// binding it under another would change that one.
void ParticlePass::EnsureCapacity() {
  const size_t quads = quads_.size() / 4;
  if (quads > vertexCapacity_) {
    // Doubling keeps reallocations rare: needing 120 with room for 100 gives 200. The old contents
    // are lost, which is fine because Draw uploads everything afterwards.
    vertexCapacity_ = std::max(quads, vertexCapacity_ * 2);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * 4 * sizeof(Vertex)),
                 nullptr, GL_STREAM_DRAW);
    // Two triangles a quad, corners numbered as the vertex shader reads them.
    indexData_.clear();
    for (uint32_t q = 0; q < vertexCapacity_; ++q) {
      // Quad 1 gives 4, 5, 6 and 6, 5, 7. The pattern never depends on the particles, so it is
      // rebuilt only when capacity grows.
      for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) indexData_.push_back(q * 4 + k);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexData_.size() * sizeof(uint32_t)), indexData_.data(),
                 GL_STATIC_DRAW);
  }
  const size_t rows = rows_.size() / kRowWidth;
  if (rows > rowCapacity_) {
    rowCapacity_ = std::max(rows, rowCapacity_ * 2);
    glBindTexture(GL_TEXTURE_2D, params_.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowWidth, static_cast<GLsizei>(rowCapacity_), 0,
                 GL_RGBA, GL_FLOAT, nullptr);
  }
}

void ParticlePass::Draw(const FrameUniforms& frame, RenderStats& stats) {
  if (quads_.empty()) return;
  glBindVertexArray(vao_.Id());
  EnsureCapacity();
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads_.size() * sizeof(Vertex)),
                  quads_.data());
  // Unit 1 holds the constants and unit 0 the sprites, matching the sampler values set below.
  // EnsureCapacity may have bound params_ on whichever unit was active, so both are bound
  // explicitly.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, params_.Id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRowWidth, static_cast<GLsizei>(rows_.size() / kRowWidth),
                  GL_RGBA, GL_FLOAT, rows_.data());
  program_.Use();
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  glUniform3fv(uCameraRight_, 1, glm::value_ptr(frame.cameraRight));
  glUniform3fv(uCameraUp_, 1, glm::value_ptr(frame.cameraUp));
  glUniform3fv(uCameraPosition_, 1, glm::value_ptr(frame.cameraPosition));
  glUniform3fv(uFogColor_, 1, glm::value_ptr(frame.lighting->fogColor));
  glUniform2fv(uFog_, 1, glm::value_ptr(frame.fog));
  glUniform1i(uParams_, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame.spriteTexture);
  glUniform1i(uSprites_, 0);
  const size_t total = quads_.size() / 4;
  // Blended quads go first so that additive light is added on top of them and not covered.
  DrawRange(0, blendedQuads_, false, stats);
  DrawRange(blendedQuads_, total - blendedQuads_, true, stats);
  glBindVertexArray(0);
}

// Sets only the blend factors, which have an effect only while GL_BLEND is enabled, and leaves the
// last ones in place for whatever draws next.
void ParticlePass::DrawRange(size_t first, size_t count, bool additive, RenderStats& stats) {
  if (count == 0) return;
  glUniform1f(uAdditive_, additive ? 1.0f : 0.0f);
  if (additive) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // The offset is in bytes: starting at quad 4 skips 4 * 6 indices of 4 bytes, which is 96.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
  ++stats.drawCalls;
  stats.triangles += count * 2;
}

}  // namespace squall
