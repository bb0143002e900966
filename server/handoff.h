#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace squall {

// One value handed from one thread to another that waits for it. The giver is done with the
// handoff once Give returns (it notifies holding the lock), so the taker may let it go at once.
template <typename T>
class Handoff {
 public:
  void Give(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    given_.notify_one();
  }

  T Take() {
    std::unique_lock lock(mutex_);
    given_.wait(lock, [this] { return value_.has_value(); });
    return std::move(*value_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable given_;
  std::optional<T> value_;
};

}  // namespace squall
