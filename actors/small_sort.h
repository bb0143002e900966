#pragma once

#include <algorithm>

namespace squall {

// std::stable_sort for the handful of labels or arrows laid out every frame: the same order,
// but sorted in place, where the standard one takes a buffer from the heap each time.
template <class It, class Less>
void SmallStableSort(It first, It last, Less less) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i)
    std::rotate(std::upper_bound(first, i, *i, less), i, i + 1);
}

}  // namespace squall
