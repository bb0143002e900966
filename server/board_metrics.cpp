/*
 * Tallies requests by route and status and by latency, then writes the totals out as Prometheus
 * text on demand. The mutex guards only the request map; the histogram cells and the plain
 * counters are atomics, so counting those takes no lock. Render() reads the same members and adds
 * the gauges its caller hands in.
 */
#include "server/board_metrics.h"

#include <sstream>

namespace squall {

void BoardMetrics::CountRequest(std::string_view route, int status, std::chrono::nanoseconds took) {
  double seconds = std::chrono::duration<double>(took).count();
  // Upper bounds are inclusive, because the loop moves on only while the time is greater: 3 ms
  // passes 0.0005, 0.001 and 0.0025 and stops at index 3 (0.005). Anything over 2.5 s ends at
  // index 10, the extra cell.
  std::size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  ++buckets_[bucket];
  ++latencyCount_;
  latencyNanos_ += static_cast<uint64_t>(took.count());
  std::lock_guard lock(mutex_);
  // std::less<> lets find() take the string_view directly, so a string is built only when a route
  // is first seen.
  auto it = requests_.find(route);
  if (it == requests_.end())
    it = requests_.emplace(std::string(route), std::map<int, uint64_t>{}).first;
  ++it->second[status];
}

std::string BoardMetrics::Render(const Gauges& gauges) const {
  std::ostringstream out;
  out << "# HELP squall_board_requests_total Requests answered, by route and status.\n"
         "# TYPE squall_board_requests_total counter\n";
  {
    std::lock_guard lock(mutex_);
    for (const auto& [route, statuses] : requests_) {
      for (const auto& [status, count] : statuses) {
        out << "squall_board_requests_total{route=\"" << route << "\",status=\"" << status << "\"} "
            << count << "\n";
      }
    }
  }
  out << "# HELP squall_board_request_seconds Time from a whole request to its reply.\n"
         "# TYPE squall_board_request_seconds histogram\n";
  // Cells hold separate counts, but the format wants running totals: cells 2, 1, 0 are written as
  // 2, 3, 3.
  uint64_t cumulative = 0;
  for (std::size_t i = 0; i <= kBuckets.size(); ++i) {
    cumulative += buckets_[i].load();
    out << "squall_board_request_seconds_bucket{le=\"";
    if (i < kBuckets.size()) {
      out << kBuckets[i];
    } else {
      out << "+Inf";
    }
    out << "\"} " << cumulative << "\n";
  }
  out << "squall_board_request_seconds_sum " << static_cast<double>(latencyNanos_.load()) / 1e9
      << "\nsquall_board_request_seconds_count " << latencyCount_.load() << "\n";
  struct Line {
    const char* name;
    const char* type;
    const char* help;
    double value;
  };
  const Line lines[] = {
      {"squall_board_store_errors_total", "counter", "Store operations that failed.",
       static_cast<double>(storeErrors_.load())},
      {"squall_board_rate_limited_total", "counter", "Requests answered 429.",
       static_cast<double>(rateLimited_.load())},
      {"squall_board_rejected_connections_total", "counter",
       "Connections turned away at the connection cap.",
       static_cast<double>(rejectedConnections_.load())},
      {"squall_board_log_dropped_total", "counter", "Log lines dropped because the log was full.",
       static_cast<double>(gauges.logDropped)},
      {"squall_board_connections", "gauge", "Client connections open.",
       static_cast<double>(gauges.connections)},
      {"squall_board_store_pool_in_use", "gauge", "Store connections busy.",
       static_cast<double>(gauges.poolInUse)},
  };
  for (const auto& l : lines) {
    out << "# HELP " << l.name << " " << l.help << "\n# TYPE " << l.name << " " << l.type << "\n"
        << l.name << " " << l.value << "\n";
  }
  return out.str();
}

}  // namespace squall
