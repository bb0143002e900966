#pragma once

// Counts heap allocations made through operator new while counting is on, to show that a steady
// frame allocates nothing. Include from exactly one source file of a binary: it replaces the
// global allocation functions, every non-aligned form of them, so that whatever allocates with
// one form and frees with another (GL drivers do) stays matched.

#include <atomic>
#include <cstdlib>
#include <new>

namespace squall::allocation_counter {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

inline void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

// Counts the allocations made while it is alive.
class Scope {
 public:
  Scope() {
    allocations = 0;
    counting = true;
  }
  ~Scope() { counting = false; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  long Count() const { return allocations.load(); }
};

}  // namespace squall::allocation_counter

// Replacing the global set makes GCC pair each free() with a malloc() it cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = squall::allocation_counter::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return squall::allocation_counter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return squall::allocation_counter::Allocate(size);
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
