#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's standard library still keeps coroutines in their pre-standard place.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstddef>
#include <cstdint>
#include <utility>

namespace squall {

// What a routine waits for, written as `co_await NextFrame{}`, `co_await Seconds{0.1f}` or
// `co_await EndOfFrame{}`.
struct NextFrame {};
struct Seconds {
  float seconds;
};
struct EndOfFrame {};
// Sleeps, costing nothing per frame, until the owner's WakeRoutines; then resumes at the end of
// that frame as an EndOfFrame wait would (woken during the end of the frame, at its place in
// the order routines were started: in this frame if that place is still to come, else in the
// next). For routines that wait on something rare, such as a prop waiting to be captured.
struct Dormant {};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, EndOfFrame, Dormant };

struct RoutineId {
  uint64_t value = 0;
  bool operator==(const RoutineId&) const = default;
};

// The return type of a routine: a C++20 coroutine that runs across frames on the frame thread.
// Create one by calling a member function returning Routine, then hand it to
// Component::StartRoutine, which owns it from then on.
class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0.0f;

    // Routine frames come from a free list, so restarting a routine in the middle of a match
    // (a bot re-planning) allocates nothing once the list has warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size);

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(NextFrame) {
      wait = WaitKind::NextFrame;
      return {};
    }
    std::suspend_always await_transform(Seconds s) {
      wait = WaitKind::Seconds;
      seconds = s.seconds;
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      wait = WaitKind::EndOfFrame;
      return {};
    }
    std::suspend_always await_transform(Dormant) {
      wait = WaitKind::Dormant;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

}  // namespace squall
