#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace squall {

// What the service counts, served as Prometheus text at /metrics.
class BoardMetrics {
 public:
  // Upper bounds of the latency histogram, in seconds.
  static constexpr std::array<double, 10> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                      0.025,  0.05,  0.1,    0.5,   2.5};

  void CountRequest(std::string_view route, int status, std::chrono::nanoseconds took);
  void CountStoreError() { ++storeErrors_; }
  void CountRateLimited() { ++rateLimited_; }
  void CountRejectedConnection() { ++rejectedConnections_; }

  // Gauges read when the page is made: open connections, store connections in use, log lines
  // dropped so far.
  struct Gauges {
    int64_t connections = 0;
    int64_t poolInUse = 0;
    uint64_t logDropped = 0;
  };
  std::string Render(const Gauges& gauges) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::map<int, uint64_t>, std::less<>> requests_;  // route, status
  std::array<std::atomic<uint64_t>, kBuckets.size() + 1> buckets_{};
  std::atomic<uint64_t> latencyCount_{0};
  std::atomic<uint64_t> latencyNanos_{0};
  std::atomic<uint64_t> storeErrors_{0};
  std::atomic<uint64_t> rateLimited_{0};
  std::atomic<uint64_t> rejectedConnections_{0};
};

}  // namespace squall
