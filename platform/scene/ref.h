#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/scene/object.h"

namespace squall {

// A weak reference to a scene object or component. It reads empty once its target has been
// destroyed (at the end of the frame that destroyed it), so game code can hold references to
// props, tornadoes and panels that may be swallowed or unloaded without ever dangling.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like assigning null
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->objectId() : ObjectId{}) {}

  T* get() const { return static_cast<T*>(Object::Lookup(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { id_ = {}; }

  ObjectId id() const { return id_; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  ObjectId id_;
};

}  // namespace squall
