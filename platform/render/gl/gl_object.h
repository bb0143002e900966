#pragma once

#include <cstddef>
#include <utility>

#include <GLES3/gl3.h>

namespace squall {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer };

// Owns one GL object name and deletes it with the right call. Move-only; needs the context that
// made it to be current when it is destroyed.
template <GlKind Kind>
class GlObject {
 public:
  GlObject() = default;
  ~GlObject() { Release(); }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  GlObject(GlObject&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    if (this != &other) {
      Release();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  static GlObject Create() {
    GlObject object;
    if constexpr (Kind == GlKind::Buffer) glGenBuffers(1, &object.id_);
    if constexpr (Kind == GlKind::VertexArray) glGenVertexArrays(1, &object.id_);
    if constexpr (Kind == GlKind::Texture) glGenTextures(1, &object.id_);
    if constexpr (Kind == GlKind::Framebuffer) glGenFramebuffers(1, &object.id_);
    return object;
  }

  GLuint Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  void Release() {
    if (id_ == 0) return;
    if constexpr (Kind == GlKind::Buffer) glDeleteBuffers(1, &id_);
    if constexpr (Kind == GlKind::VertexArray) glDeleteVertexArrays(1, &id_);
    if constexpr (Kind == GlKind::Texture) glDeleteTextures(1, &id_);
    if constexpr (Kind == GlKind::Framebuffer) glDeleteFramebuffers(1, &id_);
    id_ = 0;
  }

  GLuint id_ = 0;
};

using GlBuffer = GlObject<GlKind::Buffer>;
using GlVertexArray = GlObject<GlKind::VertexArray>;
using GlTexture = GlObject<GlKind::Texture>;
using GlFramebuffer = GlObject<GlKind::Framebuffer>;

// Makes a vertex array with its own vertex and index buffers, and leaves all three bound so
// the attributes can be pointed at the vertex buffer next.
inline void CreateBoundVertexArray(GlVertexArray& vao, GlBuffer& vertices, GlBuffer& indices) {
  vao = GlVertexArray::Create();
  vertices = GlBuffer::Create();
  indices = GlBuffer::Create();
  glBindVertexArray(vao.Id());
  glBindBuffer(GL_ARRAY_BUFFER, vertices.Id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Id());
}

// Turns on one attribute of the bound vertex array and points it at `offset` bytes into each
// `stride`-byte vertex of the bound array buffer.
inline void EnableVertexAttribute(GLuint location, GLint size, GLenum type, GLboolean normalise,
                                  GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, type, normalise, stride, reinterpret_cast<void*>(offset));
}

}  // namespace squall
