#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace squall {

// The service's log: callers hand a line over and go on; one thread of its own writes the
// lines out. A full queue drops the line and counts it, so a log reader that stalls (a pipe
// nobody reads) never stalls a request, nor shutdown.
class BoardLog {
 public:
  using Sink = std::function<void(std::string_view)>;

  // With an empty sink lines go to standard error, written only when it can take them.
  BoardLog(Sink sink, std::size_t capacity);
  // Writes what is still queued, giving a stalled standard error a short while at most.
  ~BoardLog();
  BoardLog(const BoardLog&) = delete;
  BoardLog& operator=(const BoardLog&) = delete;

  // Never blocks on the output.
  void Write(std::string line);

  // Waits (boundedly) until every line written so far has gone out; for tests and shutdown.
  void Flush();

  uint64_t Dropped() const { return dropped_.load(); }

 private:
  void Drain();
  bool WriteToStderr(const std::string& text);

  Sink sink_;
  std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::string> lines_;
  bool writing_ = false;
  bool stopping_ = false;
  std::atomic<uint64_t> dropped_{0};
  std::thread thread_;
};

}  // namespace squall
