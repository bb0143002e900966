#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace squall {

using Action = std::function<void()>;

// Listeners added one at a time, removed all at once, raised in the order they were added. A
// listener added while the event is being raised runs from the next raise on.
template <class... Args>
class Event {
 public:
  void AddListener(std::function<void(Args...)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) {
    // A listener may remove all listeners (a scene change): walk a copy.
    const auto snapshot = listeners_;
    for (const auto& listener : snapshot) listener(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace squall
