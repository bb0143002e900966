/*
 * Takes a light's direction from its transform and searches the scene for the main light on each
 * call.
 */
#include "platform/scene/light.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {

glm::vec3 Light::direction() const {
  return transform()->forward();
}

Light* Light::Main() {
  return FindObjectOfType<Light>();
}

}  // namespace squall
