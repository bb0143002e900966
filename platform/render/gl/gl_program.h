#pragma once

#include <string>

#include <GLES3/gl3.h>

namespace squall {

// A linked shader program. Move-only; deletes the program when destroyed.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;

  // Compiles and links; returns the compiler's log prefixed with `name`, or an empty string.
  std::string Build(const char* name, const char* vertexSource, const char* fragmentSource);
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void Use() const { glUseProgram(id_); }
  GLuint Id() const { return id_; }

 private:
  GLuint id_ = 0;
};

}  // namespace squall
