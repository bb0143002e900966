/*
 * Refills each address's bucket lazily, from the time since its last call, under one mutex, so no
 * timer runs.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace squall {
namespace {

constexpr std::size_t kForgetAbove = 10000;

}  // namespace

bool RateLimiter::Allow(const std::string& address, int& retryAfter, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kForgetAbove) Forget(now);
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    double elapsed = std::chrono::duration<double>(now - b.at).count();
    // A `now` read before the lock was taken can precede `b.at`; the clamp keeps that from
    // draining tokens.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
    b.at = now;
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  // With 0.25 tokens at 0.5 a second, 0.75 / 0.5 = 1.5 rounds up to 2.
  retryAfter = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)));
  return false;
}

void RateLimiter::Forget(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) {
    double elapsed = std::chrono::duration<double>(now - entry.second.at).count();
    // A forgotten address restarts at `burst_`, so nothing is lost.
    return entry.second.tokens + elapsed * perSecond_ >= burst_;
  });
}

}  // namespace squall
