#pragma once

#include <algorithm>
#include <cstdint>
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
// While the event is raised, listeners may add and remove listeners, or raise it again. Each
// raise runs the listeners there were when it began: one added meanwhile runs from the next
// outermost raise on, one removed meanwhile still runs in the raises already under way and in
// no later one. Raising allocates nothing once the listeners have settled.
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
  // Room for `count` listeners, for an event whose listeners come mid-game (a panel's button
  // wired when the panel first opens), so wiring them then allocates nothing.
  void Reserve(size_t count) { entries_.reserve(count); }
  void RemoveListeners(const Object& owner) {
    const ObjectId id = owner.objectId();
    std::erase_if(added_, [id](const Entry& e) { return e.owner == id; });
    for (Entry& e : entries_) {
      if (e.owner == id) Remove(e);
    }
    Settle();
  }
  void RemoveAllListeners() {
    added_.clear();
    for (Entry& e : entries_) Remove(e);
    Settle();
  }
  // Listeners that will run at the next raise.
  size_t ListenerCount() const {
    auto live = [](const Entry& e) { return e.removedAt == 0 && Alive(e); };
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), live) +
                               std::count_if(added_.begin(), added_.end(), live));
  }

  void Invoke(Args... args) {
    // The list keeps its length while raised (additions wait in added_, removals only mark),
    // so the listener running now never moves.
    ++raising_;
    const uint64_t raise = ++raises_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];
      // Removed before this raise began: gone for it. Removed since: this raise still runs it.
      if (e.removedAt != 0 && e.removedAt <= raise) continue;
      if (!Alive(e)) {
        Remove(e);
        continue;
      }
      e.listener(args...);
    }
    --raising_;
    Settle();
  }

 private:
  struct Entry {
    ObjectId owner;  // none (generation 0): the listener owns nothing
    Listener listener;
    uint64_t removedAt = 0;  // 1 + the raises begun when it was removed; 0: listening
  };

  static bool Alive(const Entry& e) {
    return e.owner.generation == 0 || Object::Lookup(e.owner) != nullptr;
  }

  void Remove(Entry& e) {
    if (e.removedAt == 0) e.removedAt = raises_ + 1;
  }

  void Add(ObjectId owner, Listener listener) {
    if (!listener) return;
    if (raising_ > 0) {
      added_.push_back({owner, std::move(listener)});
      return;
    }
    // Events that outlive scenes (a scene-loaded notice) shed the listeners of dead owners here,
    // even when they are seldom raised.
    for (Entry& e : entries_) {
      if (!Alive(e)) Remove(e);
    }
    Settle();
    entries_.push_back({owner, std::move(listener)});
  }

  // Outside a raise: drops removed listeners and takes in the ones added meanwhile.
  void Settle() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removedAt != 0; });
    if (added_.empty()) return;
    entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()),
                    std::make_move_iterator(added_.end()));
    added_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  int raising_ = 0;
  uint64_t raises_ = 0;  // raises begun so far
};

}  // namespace squall
