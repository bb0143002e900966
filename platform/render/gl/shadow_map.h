#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/gl/gl_object.h"

namespace squall {

// The depth texture the directional light renders shadow casters into, and the light's view of
// the shadowed area.
class ShadowMap {
 public:
  std::string Open(int size);
  bool IsOpen() const { return static_cast<bool>(depth_); }
  // Light view-projection for a square area of half-side `radius` around `center`, with the
  // projection snapped to whole texels so shadow edges do not crawl as the area moves.
  glm::mat4 LightViewProjection(glm::vec3 center, float radius, glm::vec3 direction) const;
  void BeginCasters() const;  // binds and clears the map; the caller draws the casters
  GLuint Texture() const { return depth_.Id(); }
  int Size() const { return size_; }

 private:
  GlTexture depth_;
  GlFramebuffer framebuffer_;
  int size_ = 0;
};

}  // namespace squall
