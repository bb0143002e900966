#include "platform/render/size_classes.h"

#include <algorithm>
#include <limits>

namespace squall {

void SizeClasses::Choose(std::span<const uint32_t> sizes, std::span<const uint32_t> weights,
                         int maxRuns, std::vector<uint32_t>& runEnds) {
  runEnds.clear();
  const size_t n = std::min(sizes.size(), weights.size());
  if (n == 0 || maxRuns <= 0) return;
  const size_t runs = std::min(n, static_cast<size_t>(maxRuns));
  weightBefore_.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) weightBefore_[i + 1] = weightBefore_[i] + weights[i];
  // cost_[k * (n + 1) + i]: the least waste covering the first i kinds with k runs, the last
  // of which ends at i; cut_ keeps where that run starts.
  constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
  const size_t row = n + 1;
  cost_.assign((runs + 1) * row, kNone);
  cut_.assign((runs + 1) * row, 0);
  cost_[0] = 0;
  for (size_t k = 1; k <= runs; ++k) {
    for (size_t i = k; i <= n; ++i) {
      // A run ending at i must not split kinds of one size: end it only after the last of them.
      if (i < n && sizes[i] == sizes[i - 1]) continue;
      uint64_t best = kNone;
      uint32_t bestCut = 0;
      for (size_t j = k - 1; j < i; ++j) {
        const uint64_t before = cost_[(k - 1) * row + j];
        if (before == kNone) continue;
        const uint64_t total =
            before + uint64_t{sizes[i - 1]} * (weightBefore_[i] - weightBefore_[j]);
        if (total < best) {
          best = total;
          bestCut = static_cast<uint32_t>(j);
        }
      }
      cost_[k * row + i] = best;
      cut_[k * row + i] = bestCut;
    }
  }
  size_t bestRuns = 1;
  for (size_t k = 1; k <= runs; ++k) {
    if (cost_[k * row + n] < cost_[bestRuns * row + n]) bestRuns = k;
  }
  runEnds.resize(bestRuns);
  size_t end = n;
  for (size_t k = bestRuns; k >= 1; --k) {
    runEnds[k - 1] = static_cast<uint32_t>(end);
    end = cut_[k * row + end];
  }
}

}  // namespace squall
