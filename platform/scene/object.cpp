/*
 * Resolves object ids through one table of slots. The constructor takes the most recently freed
 * slot or adds a new one, the destructor raises the slot's generation, and Lookup accepts an id
 * only while the generations match.
 */
#include "platform/scene/object.h"

#include <vector>

namespace squall {

namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<uint32_t> freeSlots;
  uint32_t live = 0;
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

}  // namespace

Object::Object() {
  ObjectTable& t = Table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    // Room for every slot to come free, so that destroying never allocates.
    t.freeSlots.reserve(t.slots.capacity());
  }
  t.slots[index].object = this;
  // The first object gets {1, 1}; once it is destroyed, the slot's next owner gets {1, 2} and the
  // old id finds nothing.
  id_ = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  ObjectTable& t = Table();
  Slot& slot = t.slots[id_.index];
  slot.object = nullptr;
  // Generation 0 means no object, so a counter that wraps skips to 1.
  if (++slot.generation == 0) slot.generation = 1;
  t.freeSlots.push_back(id_.index);
  --t.live;
}

Object* Object::Lookup(ObjectId id) {
  const ObjectTable& t = Table();
  if (id.generation == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

uint32_t Object::LiveCount() {
  return Table().live;
}

}  // namespace squall
