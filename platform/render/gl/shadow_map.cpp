/*
 * Owns a square depth-only framebuffer and works out the matrix through which a directional light
 * looks at it. Open creates the texture and framebuffer and must succeed before BeginCasters binds
 * them. LightViewProjection makes no GL calls, but needs the size stored by Open, because that
 * size sets its texel grid.
 */
#include "platform/render/gl/shadow_map.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace squall {

std::string ShadowMap::Open(int size) {
  size_ = size;
  depth_ = GlTexture::Create();
  glBindTexture(GL_TEXTURE_2D, depth_.Id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Hardware comparison with linear filtering gives a 2×2 soft edge per lookup for free.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  framebuffer_ = GlFramebuffer::Create();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.Id(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // Emptying both handles makes IsOpen() false again, since it tests depth_.
    depth_ = {};
    framebuffer_ = {};
    return "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
  }
  return {};
}

glm::mat4 ShadowMap::LightViewProjection(glm::vec3 center, float radius,
                                         glm::vec3 direction) const {
  const glm::vec3 d = glm::normalize(direction);
  // The up vector must not be parallel to the light: straight down (d.y = -1) against +Y would
  // give a zero cross product, so +Z takes over.
  const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float reach = radius * 3.0f;  // room for tall casters standing outside the area
  // The eye sits `reach` behind the centre, which puts the centre halfway through the depth range:
  // radius 10 gives an eye 30 away and depths 0 to 60.
  const glm::mat4 view = glm::lookAtLH(center - d * reach, center, up);
  glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, reach * 2.0f);
  glm::mat4 viewProjection = projection * view;
  // The world origin serves as the fixed point to snap. Clip space is 2 wide, so a 2048 map has
  // 1024 texels per unit: 0.3 becomes 307.2 texels, rounds to 307, and the projection shifts by
  // -0.2 texel.
  const glm::vec4 origin = viewProjection * glm::vec4(0, 0, 0, 1);
  const float texels = static_cast<float>(size_) * 0.5f;
  const glm::vec2 snapped = glm::round(glm::vec2(origin) * texels) / texels;
  projection[3][0] += snapped.x - origin.x;
  projection[3][1] += snapped.y - origin.y;
  return projection * view;
}

void ShadowMap::BeginCasters() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace squall
