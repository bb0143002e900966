/*
 * Checks how kinds, sorted by size, are cut into contiguous runs when each kind in a run costs as
 * much as the run's last kind. A table pins the exact cuts for small inputs, and a seeded random
 * test compares the chosen cuts with an exhaustive search. Both tests pass the same SizeClasses
 * and output vector to call after call, so results left over from an earlier input can show up as
 * failures.
 */
#include "platform/render/size_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace squall {
namespace {

// Run ends are exclusive, and the ascending order makes sizes[end - 1] the largest in its run.
// Sizes {36, 48, 1000, 1200} with weights {100, 100, 10, 10} and ends {2, 4} give 48 * 200 + 1200
// * 20 = 33600.
uint64_t Waste(const std::vector<uint32_t>& sizes, const std::vector<uint32_t>& weights,
               const std::vector<uint32_t>& runEnds) {
  uint64_t total = 0;
  uint32_t begin = 0;
  for (uint32_t end : runEnds) {
    for (uint32_t i = begin; i < end; ++i) total += uint64_t{sizes[end - 1]} * weights[i];
    begin = end;
  }
  return total;
}

// The least waste over every way of cutting the kinds into at most `maxRuns` runs.
uint64_t BestByTrial(const std::vector<uint32_t>& sizes, const std::vector<uint32_t>& weights,
                     int maxRuns) {
  const size_t n = sizes.size();
  uint64_t best = std::numeric_limits<uint64_t>::max();
  // Bit i - 1 of `cuts` puts a boundary before kind i: with n = 3, binary 10 gives ends {2, 3}.
  // There must be at least one kind, or n - 1 wraps.
  for (uint32_t cuts = 0; cuts < (1u << (n - 1)); ++cuts) {
    std::vector<uint32_t> ends;
    for (uint32_t i = 1; i < n; ++i) {
      if (cuts & (1u << (i - 1))) ends.push_back(i);
    }
    ends.push_back(static_cast<uint32_t>(n));
    if (static_cast<int>(ends.size()) <= maxRuns)
      best = std::min(best, Waste(sizes, weights, ends));
  }
  return best;
}

struct Case {
  const char* name;
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> weights;
  int maxRuns;
  std::vector<uint32_t> runEnds;
};

TEST(SizeClasses, CutsWhereTheFewestCornersAreWasted) {
  const Case cases[] = {
      {"nothing in view", {}, {}, 6, {}},
      {"no runs allowed", {36, 48}, {1, 1}, 0, {}},
      {"one kind", {36}, {5}, 6, {1}},
      {"room for every kind", {36, 48, 300}, {1, 1, 1}, 6, {1, 2, 3}},
      {"kinds of one size stay together", {36, 36, 36, 900}, {1, 1, 1, 1}, 6, {3, 4}},
      // Many small props and a few big ones: the small ones must not be drawn as big ones.
      {"many small, few big", {36, 48, 1000, 1200}, {100, 100, 10, 10}, 2, {2, 4}},
      // One rare big mesh (the ground) stands alone rather than inflating the rest.
      {"a rare big mesh alone", {36, 40, 44, 5000}, {50, 50, 50, 1}, 2, {3, 4}},
  };
  SizeClasses classes;
  std::vector<uint32_t> runEnds;
  for (const Case& c : cases) {
    classes.Choose(c.sizes, c.weights, c.maxRuns, runEnds);
    EXPECT_EQ(runEnds, c.runEnds) << c.name;
  }
}

TEST(SizeClasses, FindsTheLeastWasteOfEveryCut) {
  std::mt19937 random(7);
  SizeClasses classes;
  std::vector<uint32_t> runEnds;
  for (int trial = 0; trial < 300; ++trial) {
    const size_t n = 1 + random() % 8;
    std::vector<uint32_t> sizes(n), weights(n);
    uint32_t size = 3;
    for (size_t i = 0; i < n; ++i) {
      size += 3 * static_cast<uint32_t>(random() % 3 == 0 ? 0 : random() % 200);  // some equal
      sizes[i] = size;
      weights[i] = 1 + static_cast<uint32_t>(random() % 50);
    }
    const int maxRuns = 1 + static_cast<int>(random() % 4);
    classes.Choose(sizes, weights, maxRuns, runEnds);
    ASSERT_FALSE(runEnds.empty());
    EXPECT_LE(static_cast<int>(runEnds.size()), maxRuns);
    EXPECT_EQ(runEnds.back(), n);
    for (size_t k = 0; k + 1 < runEnds.size(); ++k) {
      EXPECT_LT(runEnds[k], runEnds[k + 1]);
      EXPECT_NE(sizes[runEnds[k] - 1], sizes[runEnds[k]]) << "a cut between kinds of one size";
    }
    // Only the totals are compared, since different cuts can tie. The trial search may also cut
    // between equal sizes, but moving such a cut past them never adds waste.
    EXPECT_EQ(Waste(sizes, weights, runEnds), BestByTrial(sizes, weights, maxRuns))
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace squall
