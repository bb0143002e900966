#pragma once

#include <cstdint>

namespace squall::bench {

// Heap allocations made by this process so far (every global operator new counts one).
int64_t AllocationCount();

}  // namespace squall::bench
