#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"

namespace {

// How each benchmark's time grows from 1,000 objects to 10,000: 10x is linear, more means a
// per-object cost that grows with the scene.
void PrintRatios(const squall::bench::RatioReporter& reporter) {
  const std::string suffix = "/1000";
  for (const auto& [name, small] : reporter.realTimes()) {
    if (!name.ends_with(suffix)) continue;
    const std::string family = name.substr(0, name.size() - suffix.size());
    if (auto r = reporter.Ratio(family + "/10000", name)) {
      std::printf("%-24s 10000 vs 1000 objects: %.2fx the time (10x is linear)\n", family.c_str(),
                  *r);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  squall::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
