#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace squall {

// Position, rotation and scale of a scene object relative to its parent, and the parent/child
// links of the hierarchy. Every scene object has exactly one, created with it.
class Transform : public Component {
 public:
  // --- local (relative to the parent) ---
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const;  // degrees
  void SetLocalPosition(glm::vec3 p);
  void SetLocalRotation(glm::quat q);
  void SetLocalEulerAngles(glm::vec3 degrees);
  void SetLocalScale(glm::vec3 s);

  // --- world ---
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;  // degrees
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 p);
  void SetRotation(glm::quat q);
  void SetEulerAngles(glm::vec3 degrees);
  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  // Rotates about the world axis through `point` by `degrees`, moving and turning the object.
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);

  // Direction and point conversions between this transform's local space and world space.
  glm::vec3 TransformDirection(glm::vec3 localDirection) const;  // rotation only
  glm::vec3 InverseTransformDirection(glm::vec3 worldDirection) const;
  glm::vec3 TransformPoint(glm::vec3 localPoint) const;
  glm::vec3 InverseTransformPoint(glm::vec3 worldPoint) const;
  glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
  glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
  glm::vec3 up() const { return TransformDirection({0, 1, 0}); }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Re-parents this transform at the end of `parent`'s children. With worldPositionStays the
  // object keeps its world position, rotation and (as far as it can) scale.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for `count` children, so that parenting that many later allocates nothing.
  void ReserveChildren(size_t count) { children_.reserve(count); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or a path of names "A/B" below this transform.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  Transform* root();
  // Grows whenever this transform's world placement may have changed (its own or an ancestor's
  // change), so a collision shape can tell when it must follow.
  uint64_t version() const { return version_; }
  // Watchers (by id) are named in the moved list whenever this transform's world placement may
  // have changed, so a collision world can follow the few shapes that moved, not all of them.
  void AddMoveWatcher(ObjectId watcher);
  void RemoveMoveWatcher(ObjectId watcher);
  // Hands over (and empties) the ids named since the last call; may hold repeats.
  static void TakeMoved(std::vector<ObjectId>& out);

  ~Transform() override;

 private:
  friend class GameObject;
  void MarkDirty();
  void Detach();

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
  std::vector<ObjectId> moveWatchers_;
};

}  // namespace squall
