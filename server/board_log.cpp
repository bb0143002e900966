#include "server/board_log.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace squall {
namespace {

// A pipe that polls writable has room for one write of its atomic size (4096 bytes here), so
// writes no longer than that never block; a line is kept well below it.
constexpr std::size_t kMaxLineBytes = 2048;
constexpr std::size_t kMaxWriteBytes = 4096;
constexpr int kPollSliceMs = 100;
constexpr auto kShutdownGrace = std::chrono::milliseconds(500);
constexpr auto kFlushLimit = std::chrono::seconds(2);
// After a batch this long the writer lets the next one gather for a moment: a busy service
// (tens of thousands of requests a second) then wakes it a few hundred times a second instead
// of for nearly every line, and each wake-up is a context switch on a core that serves
// requests (at 250,000 reads a second the writer took 40 % of a core, and 6 % gathering). Only
// while the last batch filled at most a quarter of the queue, so that the wait drops no line;
// a quiet service's lines go out at once.
constexpr std::size_t kBusyBatch = 64;
constexpr auto kGatherFor = std::chrono::milliseconds(5);

}  // namespace

BoardLog::BoardLog(Sink sink, std::size_t capacity) : sink_(std::move(sink)), capacity_(capacity) {
  thread_ = std::thread([this] { Drain(); });
}

BoardLog::~BoardLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BoardLog::Write(std::string line) {
  if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes);
  bool wasEmpty = false;
  {
    std::lock_guard lock(mutex_);
    if (lines_.size() >= capacity_) {
      ++dropped_;
      return;
    }
    wasEmpty = lines_.empty();
    lines_.push_back(std::move(line));
  }
  // The writer takes every waiting line at once, so only the first of a batch needs to wake it.
  if (wasEmpty) wake_.notify_one();
}

void BoardLog::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait_for(lock, kFlushLimit, [this] { return lines_.empty() && !writing_; });
}

void BoardLog::Drain() {
  auto giveUpAt = std::chrono::steady_clock::time_point::max();
  std::deque<std::string> batch;
  std::string out;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !lines_.empty(); });
    if (stopping_ && giveUpAt == std::chrono::steady_clock::time_point::max()) {
      giveUpAt = std::chrono::steady_clock::now() + kShutdownGrace;
    }
    if (lines_.empty() || std::chrono::steady_clock::now() > giveUpAt) break;
    batch.swap(lines_);
    bool busy = batch.size() >= kBusyBatch && batch.size() <= capacity_ / 4;
    writing_ = true;
    lock.unlock();
    if (sink_) {
      for (const auto& line : batch) sink_(line);
    } else {
      // A busy service writes its lines in few large writes rather than one per request.
      while (!batch.empty()) {
        out.clear();
        while (!batch.empty() && out.size() + batch.front().size() < kMaxWriteBytes) {
          out += batch.front();
          out += '\n';
          batch.pop_front();
        }
        while (!WriteToStderr(out) && std::chrono::steady_clock::now() < giveUpAt) {
          lock.lock();
          bool stop = stopping_;
          lock.unlock();
          if (stop && giveUpAt == std::chrono::steady_clock::time_point::max()) {
            giveUpAt = std::chrono::steady_clock::now() + kShutdownGrace;
          }
        }
        if (std::chrono::steady_clock::now() >= giveUpAt) break;
      }
    }
    lock.lock();
    dropped_ += batch.size();
    batch.clear();
    writing_ = false;
    if (lines_.empty()) idle_.notify_all();
    if (busy && !stopping_) {
      lock.unlock();
      std::this_thread::sleep_for(kGatherFor);
      lock.lock();
    }
  }
  dropped_ += lines_.size();
  lines_.clear();
  writing_ = false;
  idle_.notify_all();
}

// One poll slice: true once the text is out (or can never go out), false to try again.
bool BoardLog::WriteToStderr(const std::string& text) {
  pollfd p{STDERR_FILENO, POLLOUT, 0};
  int ready = poll(&p, 1, kPollSliceMs);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
  if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return true;
  ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
  (void)n;  // a failed log write has nowhere to be reported
  return true;
}

}  // namespace squall
