#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/scene/object.h"

namespace squall {

using Action = std::function<void()>;

// Listeners raised in the order they were added. A listener added on behalf of an owner (a
// component or an object) lives no longer than its owner: once the owner is destroyed the
// listener is skipped and dropped, so a listener that captures its owner never runs on freed
// memory. Components subscribe with Component::Listen.
//
// While the event is raised, listeners may add and remove listeners, or raise it again: a
// listener added meanwhile runs from the next raise on, one removed meanwhile runs no more, not
// even later in the same raise. Raising allocates nothing once the listeners have settled.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // A listener that captures nothing that can go before the event does (a test's locals, a
  // scene load by name).
  void AddListener(Listener listener) { Add(ObjectId{}, std::move(listener)); }
  // A listener on behalf of `owner`: it goes when the owner is destroyed.
  void AddListener(const Object& owner, Listener listener) {
    Add(owner.objectId(), std::move(listener));
  }
  void RemoveListeners(const Object& owner) {
    const ObjectId id = owner.objectId();
    std::erase_if(added_, [id](const Entry& e) { return e.owner == id; });
    for (Entry& e : entries_) e.removed = e.removed || e.owner == id;
    Settle();
  }
  void RemoveAllListeners() {
    added_.clear();
    for (Entry& e : entries_) e.removed = true;
    Settle();
  }
  // Listeners that will run at the next raise.
  size_t ListenerCount() const {
    auto live = [](const Entry& e) { return !e.removed && Alive(e); };
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), live) +
                               std::count_if(added_.begin(), added_.end(), live));
  }

  void Invoke(Args... args) {
    // The list keeps its length while raised (additions wait in added_, removals only mark),
    // so the listener running now never moves.
    ++raising_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].removed) continue;
      if (!Alive(entries_[i])) {
        entries_[i].removed = true;
        continue;
      }
      entries_[i].listener(args...);
    }
    --raising_;
    Settle();
  }

 private:
  struct Entry {
    ObjectId owner;  // none (generation 0): the listener owns nothing
    Listener listener;
    bool removed = false;
  };

  static bool Alive(const Entry& e) {
    return e.owner.generation == 0 || Object::Lookup(e.owner) != nullptr;
  }

  void Add(ObjectId owner, Listener listener) {
    if (!listener) return;
    if (raising_ > 0) {
      added_.push_back({owner, std::move(listener)});
      return;
    }
    // Events that outlive scenes (a scene-loaded notice) shed the listeners of dead owners here,
    // even when they are seldom raised.
    for (Entry& e : entries_) e.removed = e.removed || !Alive(e);
    Settle();
    entries_.push_back({owner, std::move(listener)});
  }

  // Outside a raise: drops removed listeners and takes in the ones added meanwhile.
  void Settle() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    if (added_.empty()) return;
    entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()),
                    std::make_move_iterator(added_.end()));
    added_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  int raising_ = 0;
};

}  // namespace squall
