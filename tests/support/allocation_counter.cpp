/*
 * Replaces the global new and delete so that each allocation passes through one function, which
 * raises a shared counter and calls malloc. Freeing leaves the counter alone, so it is a running
 * total and not the number of live blocks.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> allocations{0};

void* Allocate(std::size_t size) noexcept {
  // Relaxed order is enough, since the counter guards no other data. A request is counted even if
  // malloc then fails.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which operator new would take for a failure and throw.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Replacing the global set makes GCC pair each free() with a malloc() it cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace squall::support {

void* CountedMalloc(std::size_t size) {
  return Allocate(size);
}

void CountedFree(void* p) {
  std::free(p);
}

int64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace squall::support
