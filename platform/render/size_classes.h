#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace squall {

// Kinds of mesh drawn together in one instanced call: every instance in a call is drawn as
// many corners as the largest kind in it, the rest of its corners falling off screen. This
// splits kinds sorted by ascending size into at most `maxRuns` runs, choosing the cuts that
// waste the fewest corners: the sum over runs of (the run's largest size × the run's weight,
// e.g. its instance count). Writes the exclusive end of each run, ascending, into `runEnds`.
// Kinds of equal size never need a cut between them. The scratch keeps its storage, so a
// caller that keeps it allocates nothing once warm.
class SizeClasses {
 public:
  void Choose(std::span<const uint32_t> sizes, std::span<const uint32_t> weights, int maxRuns,
              std::vector<uint32_t>& runEnds);

 private:
  std::vector<uint64_t> cost_;
  std::vector<uint32_t> cut_;
  std::vector<uint64_t> weightBefore_;
};

}  // namespace squall
