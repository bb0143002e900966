#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace squall::bench {

// The usual console table, remembering each benchmark's mean time per iteration, so a binary
// can print the ratios its figures are read as ("64 agents vs 8: 13.7x the time").
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      realTime_[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpuTime_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const std::map<std::string, double>& realTimes() const { return realTime_; }
  // Time of `numerator` over time of `denominator`; nothing when either is missing.
  std::optional<double> Ratio(const std::string& numerator, const std::string& denominator,
                              bool cpu = false) const {
    const auto& times = cpu ? cpuTime_ : realTime_;
    const auto n = times.find(numerator), d = times.find(denominator);
    if (n == times.end() || d == times.end() || d->second <= 0) return std::nullopt;
    return n->second / d->second;
  }

 private:
  std::map<std::string, double> realTime_;
  std::map<std::string, double> cpuTime_;
};

}  // namespace squall::bench
