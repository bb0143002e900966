#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace squall {

// A token bucket per client address: `burst` requests at once, then `perSecond` a second.
// Memory stays bounded: when many addresses are tracked, the buckets that are full again (so
// hold no information) are forgotten.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // Takes one token for `address`. When none is left, returns false and sets `retryAfter` to
  // the whole seconds until one is (at least 1).
  bool Allow(const std::string& address, int& retryAfter, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  void Forget(Clock::time_point now);

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace squall
