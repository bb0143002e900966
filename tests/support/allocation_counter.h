#pragma once

#include <cstddef>
#include <cstdint>

namespace squall::support {

// Heap allocations made by this process so far. Linking this counter into a test or benchmark
// binary replaces the global allocation functions (every non-aligned form, so that whatever
// allocates with one form and frees with another stays matched); each allocation counts one.
int64_t AllocationCount();

// malloc and free that count like operator new, for libraries with allocators of their own.
void* CountedMalloc(std::size_t size);
void CountedFree(void* p);

// Counts the allocations made while it is alive.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  int64_t Count() const { return AllocationCount() - start_; }

 private:
  int64_t start_;
};

}  // namespace squall::support
