#pragma once

// Conversions between glm and Bullet. Internal to the physics module: nothing outside it sees
// Bullet's types.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace squall {

static_assert(sizeof(btScalar) == sizeof(float), "the collision layer expects single precision");

inline btVector3 ToBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}

inline btTransform MakeTransform(const glm::quat& rotation, glm::vec3 origin) {
  return btTransform(ToBt(rotation), ToBt(origin));
}
inline btTransform Translation(glm::vec3 origin) {
  return btTransform(btQuaternion::getIdentity(), ToBt(origin));
}

}  // namespace squall
