#include "bench/bench_main.h"

#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

namespace squall::bench {
namespace {

std::vector<Summary>& Summaries() {
  static std::vector<Summary> summaries;
  return summaries;
}

}  // namespace

bool AddSummary(Summary summary) {
  Summaries().push_back(summary);
  return true;
}

void PrintRatio(const RatioReporter& reporter, const std::string& label,
                const std::string& numerator, const std::string& denominator, bool cpu) {
  if (auto r = reporter.Ratio(numerator, denominator, cpu)) {
    std::printf("%s: %.2fx the time\n", label.c_str(), *r);
  }
}

}  // namespace squall::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  squall::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (squall::bench::Summary summary : squall::bench::Summaries()) summary(reporter);
  benchmark::Shutdown();
  return 0;
}
