#include "platform/scene/routine.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace squall {

namespace {

// Frames are pooled by size, rounded up to 64 bytes; routines of one kind share a size, so a
// handful of buckets serve the whole game. Larger frames go straight to the heap.
constexpr size_t kGranule = 64;
constexpr size_t kBuckets = 32;

struct FramePool {
  std::vector<void*> free[kBuckets];
  size_t made[kBuckets] = {};  // frames of each bucket taken from the heap so far
  ~FramePool() {
    for (auto& bucket : free) {
      for (void* p : bucket) std::free(p);
    }
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

size_t BucketOf(size_t size) {
  return (size + kGranule - 1) / kGranule;
}

}  // namespace

void* Routine::promise_type::operator new(size_t size) {
  const size_t bucket = BucketOf(size);
  if (bucket < kBuckets && !Pool().free[bucket].empty()) {
    void* frame = Pool().free[bucket].back();
    Pool().free[bucket].pop_back();
    return frame;
  }
  if (bucket < kBuckets) {
    // Room for every frame of the bucket to come back, so that ending a routine never
    // allocates; grown by doubling, before the frame is taken so that a failure leaks nothing.
    std::vector<void*>& free = Pool().free[bucket];
    if (free.capacity() <= Pool().made[bucket])
      free.reserve(std::max<size_t>(16, 2 * free.capacity()));
  }
  void* frame = std::malloc(bucket < kBuckets ? bucket * kGranule : size);
  if (frame == nullptr) throw std::bad_alloc();
  if (bucket < kBuckets) ++Pool().made[bucket];
  return frame;
}

void Routine::promise_type::operator delete(void* frame, size_t size) {
  const size_t bucket = BucketOf(size);
  if (bucket < kBuckets) {
    Pool().free[bucket].push_back(frame);
  } else {
    std::free(frame);
  }
}

}  // namespace squall
