#pragma once

#include <cstdint>

namespace squall {

// Identity of a live engine object: a slot index and the slot's generation when the object took
// it. A destroyed object's slot gets a new generation, so stale ids stop resolving.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = no object
  bool operator==(const ObjectId&) const = default;
};

// Base of every scene object and component: owns one slot of the object table for as long as it
// lives. Non-copyable, non-movable — references point at the slot, not at the address.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId objectId() const { return id_; }

  // The live object in a slot, or nullptr when it was destroyed (or the id is empty).
  static Object* Lookup(ObjectId id);
  static uint32_t LiveCount();

 private:
  ObjectId id_;
};

}  // namespace squall
