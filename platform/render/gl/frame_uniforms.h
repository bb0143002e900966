#pragma once

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/draw_list.h"

namespace squall {

// The per-frame values every world pass reads.
struct FrameUniforms {
  glm::mat4 viewProjection{1.0f};
  glm::mat4 lightViewProjection{1.0f};
  glm::mat4 shadowMatrix{1.0f};  // world to shadow-map texture coordinates and depth
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraRight{1, 0, 0};
  glm::vec3 cameraUp{0, 1, 0};
  glm::vec3 lightDirection{0, -1, 0};
  glm::vec2 fog{0.0f};  // start, 1 / (end − start)
  float shadowStrength = 0;
  glm::vec2 shadowTexel{0.0f};
  float normalOffset = 0;
  GLuint shadowTexture = 0;
  GLuint spriteTexture = 0;
  GLuint glyphTexture = 0;
  const Lighting* lighting = nullptr;
};

}  // namespace squall
