#pragma once

#include <string>

#include "bench/ratio_reporter.h"

namespace squall::bench {

// Every benchmark binary links the one main (bench_main.cpp): it runs the benchmarks the command
// line selects through a RatioReporter, then calls each summary the binary added, which prints
// the ratios its figures are read as.
using Summary = void (*)(const RatioReporter& reporter);

// Adds a summary; returns true, so that a file can add one when it initialises a constant:
//   const bool kSummary = bench::AddSummary(PrintRatios);
bool AddSummary(Summary summary);

// Called by a summary whose figures miss a goal they must meet (a steady frame that allocates):
// the binary then exits 1, after every summary has printed.
void MissGoal();

// "LABEL: 1.23x the time" when both runs were measured; nothing otherwise (a filtered run).
void PrintRatio(const RatioReporter& reporter, const std::string& label,
                const std::string& numerator, const std::string& denominator, bool cpu = false);

}  // namespace squall::bench
