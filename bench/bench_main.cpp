/*
 * Other files queue callbacks through AddSummary while their constants initialise, before main
 * starts. main then runs the selected benchmarks into one reporter and passes that reporter to
 * each callback in the order queued. A callback can call MissGoal, which sets a flag that main
 * reads last to choose the exit code.
 */
#include "bench/bench_main.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

namespace squall::bench {
namespace {

// The list is a local static because AddSummary runs during static initialisation, whose order
// between source files is unspecified; the first call constructs it, whichever file that comes
// from.
std::vector<Summary>& Summaries() {
  static std::vector<Summary> summaries;
  return summaries;
}

bool missedGoal = false;

// The library's own console reporter reads --benchmark_color and --benchmark_counters_tabular,
// but a reporter of our own is handed its options; these are read here the same way. Colour
// "auto" (the default) means only at a terminal.
benchmark::ConsoleReporter::OutputOptions OutputOptionsFrom(int argc, char** argv) {
  bool color = isatty(STDOUT_FILENO) == 1, tabular = false;
  auto yes = [](std::string_view v) { return v == "true" || v == "yes" || v == "1"; };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view kColor = "--benchmark_color=",
                               kTabular = "--benchmark_counters_tabular=";
    // "auto" keeps the terminal test's result. Otherwise the last flag wins, and a value other
    // than true, yes or 1 turns colour off.
    if (arg.starts_with(kColor) && arg.substr(kColor.size()) != "auto") {
      color = yes(arg.substr(kColor.size()));
    }
    if (arg.starts_with(kTabular)) tabular = yes(arg.substr(kTabular.size()));
  }
  int options = benchmark::ConsoleReporter::OO_None;
  if (color) options |= benchmark::ConsoleReporter::OO_Color;
  if (tabular) options |= benchmark::ConsoleReporter::OO_Tabular;
  return static_cast<benchmark::ConsoleReporter::OutputOptions>(options);
}

}  // namespace

void MissGoal() {
  missedGoal = true;
}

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
  // Must precede Initialize, which removes the flags it recognises from argv.
  const auto options = squall::bench::OutputOptionsFrom(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  squall::bench::RatioReporter reporter(options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (squall::bench::Summary summary : squall::bench::Summaries()) summary(reporter);
  benchmark::Shutdown();
  return squall::bench::missedGoal ? 1 : 0;
}
