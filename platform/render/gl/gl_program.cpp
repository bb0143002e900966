/*
 * Turns two shader sources into a linked program owned by one object, and reports failures as text
 * rather than by throwing. Build compiles the vertex stage, then the fragment stage, links them,
 * and swaps the result in only once everything has succeeded.
 */
#include "platform/render/gl/gl_program.h"

#include <utility>
#include <vector>

namespace squall {
namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The extra zero keeps the text terminated even when the log length is 0.
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error =
        (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

std::string GlProgram::Build(const char* name, const char* vertexSource,
                             const char* fragmentSource) {
  std::string error;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  // A failed vertex stage skips the fragment stage, so error holds the first failure.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return std::string(name) + " " + error;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    glDeleteProgram(program);
    return std::string(name) + " link: " + text.data();
  }
  // The old program survives a failed Build. After a successful one, uniform locations must be
  // looked up again.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return {};
}

}  // namespace squall
