/*
 * Stores each object's placement relative to its parent and works out world values on demand by
 * following the parent links. World setters convert their argument into the parent's space and end
 * in the local setters, which pass through MarkDirty. That flags the subtree and names its
 * watchers in one list shared by all transforms, which TakeMoved empties. The matrix is rebuilt at
 * the next read, so several changes in a row cost one rebuild.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"

namespace squall {

namespace {

// Room ahead for a busy frame's moves, in the list and in the one it is swapped with, so that
// a match that stirs up more props than before allocates nothing for it.
constexpr size_t kMovesAhead = 1024;

std::vector<ObjectId>& MovedList() {
  static std::vector<ObjectId> moved = [] {
    std::vector<ObjectId> list;
    list.reserve(kMovesAhead);
    return list;
  }();
  return moved;
}

}  // namespace

Transform::~Transform() {
  Detach();
}

void Transform::AddMoveWatcher(ObjectId watcher) {
  moveWatchers_.push_back(watcher);
}

// Drops every entry equal to `watcher`, so one removal undoes repeated adds. Ids already in the
// moved list stay there until the next TakeMoved.
void Transform::RemoveMoveWatcher(ObjectId watcher) {
  std::erase(moveWatchers_, watcher);
}

void Transform::TakeMoved(std::vector<ObjectId>& out) {
  out.clear();
  if (out.capacity() < kMovesAhead) out.reserve(kMovesAhead);
  out.swap(MovedList());
}

void Transform::Detach() {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  }
  for (Transform* child : children_) child->parent_ = nullptr;
  children_.clear();
}

glm::vec3 Transform::localEulerAngles() const {
  return EulerFromQuat(localRotation_);
}

void Transform::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(glm::quat q) {
  // mat3_cast gives a pure rotation only for a unit quaternion; any other length would distort the
  // matrix.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  SetLocalRotation(QuatFromEuler(degrees));
}

void Transform::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  MarkDirty();
}

// Relies on a dirty transform having no clean descendant. Changes made before the next matrix read
// count once: the version rises by one and each watcher entry is named once.
void Transform::MarkDirty() {
  if (dirty_) return;  // descendants are dirty already
  dirty_ = true;
  ++version_;
  for (ObjectId watcher : moveWatchers_) MovedList().push_back(watcher);
  for (Transform* child : children_) child->MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // translate * rotate * scale written out: the same numbers (up to the sign of a zero)
    // without three full matrix products, for every moved object every frame.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::mat4 local(1.0f);
    for (int i = 0; i < 3; ++i) local[i] = glm::vec4(r[i] * localScale_[i], 0.0f);
    local[3] = glm::vec4(localPosition_, 1.0f);
    // Reading the parent cleans the ancestors first, so a clean transform does not end up below a
    // dirty one, as MarkDirty's early return requires.
    world_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::eulerAngles() const {
  return EulerFromQuat(rotation());
}

// A per-axis product that ignores rotation: under a parent scaled (2, 1, 1), a child turned 90
// degrees about z still reports 2 on x, though its y axis is the one stretched.
glm::vec3 Transform::lossyScale() const {
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 p) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(glm::quat q) {
  SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
  SetRotation(QuatFromEuler(degrees));
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  const glm::vec3 p = position();
  // Moving first leaves the rotation untouched for the next line. For 90 degrees about z through
  // the origin, (1, 0, 0) goes to (0, 1, 0).
  SetPosition(point + q * (p - point));
  SetRotation(q * rotation());
}

glm::vec3 Transform::TransformDirection(glm::vec3 d) const {
  return rotation() * d;
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const {
  return glm::inverse(rotation()) * d;
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* t = newParent; t != nullptr; t = t->parent_) {
    if (t == this) return;  // would make a cycle
  }
  // World values must be read before the links change; afterwards they would be worked out under
  // the new parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  // MarkDirty returns at once when the flag is set, so it is cleared to make the new link count as
  // a change.
  dirty_ = false;
  MarkDirty();
  if (worldPositionStays) {
    const glm::vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
    // World scale 2 under a parent scaled 4 becomes local 0.5. The transform is already dirty, so
    // the field is set directly.
    localScale_ = worldScale / parentScale;
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  gameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

// Follows the first child matching each name and does not back up: if the first "A" lacks "B", a
// second "A" is not tried. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->gameObject()->name() == name) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

}  // namespace squall
