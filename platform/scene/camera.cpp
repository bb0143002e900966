#include "platform/scene/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/device/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {

Camera* Camera::main() {
  Scene* scene = Scene::Running();
  if (scene == nullptr) return nullptr;
  for (const auto& o : scene->objects()) {
    if (!o->activeInHierarchy() || o->destroyPending() || o->tag() != "MainCamera") continue;
    if (Camera* c = o->GetComponent<Camera>(); c != nullptr && c->enabled()) return c;
  }
  return nullptr;
}

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

glm::vec3 Camera::WorldToCameraLocal(glm::vec3 world) const {
  const Transform* t = transform();
  return glm::inverse(t->rotation()) * (world - t->position());
}

glm::mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  // Camera-local z points forward, so this is the left-handed form: w = z.
  const float f = 1.0f / std::tan(glm::radians(fieldOfView) * 0.5f);
  const float n = nearClipPlane, fa = farClipPlane;
  glm::mat4 p(0.0f);
  p[0][0] = f / aspectRatio;
  p[1][1] = f;
  p[2][2] = (fa + n) / (fa - n);
  p[2][3] = 1.0f;
  p[3][2] = -2.0f * fa * n / (fa - n);
  return p;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec3 l = WorldToCameraLocal(world);
  const float f = 1.0f / std::tan(glm::radians(fieldOfView) * 0.5f);
  const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
  // Divide by |z| would hide which side the point is on; divide by z and keep z as depth, so a
  // point behind the camera lands mirrored, as the edge arrows expect.
  const float z = std::abs(l.z) < 1e-6f ? 1e-6f : l.z;
  const float ndcX = (l.x * f / aspect()) / z;
  const float ndcY = (l.y * f) / z;
  return {(ndcX * 0.5f + 0.5f) * W, (ndcY * 0.5f + 0.5f) * H, l.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  const float f = 1.0f / std::tan(glm::radians(fieldOfView) * 0.5f);
  const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
  const float ndcX = screen.x / W * 2.0f - 1.0f, ndcY = screen.y / H * 2.0f - 1.0f;
  const glm::vec3 local(ndcX * screen.z * aspect() / f, ndcY * screen.z / f, screen.z);
  return transform()->position() + transform()->rotation() * local;
}

}  // namespace squall
