#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace squall::testing {

// A deliberately dumb HTTP server on 127.0.0.1 for testing clients against bad services. It
// handles one connection at a time: reads a request, records it, and answers with the next
// canned reply (the last one repeats). With no replies it never answers and holds every
// connection open until it is destroyed, like a hung service.
class FakeHttpServer {
 public:
  explicit FakeHttpServer(std::vector<std::string> replies);
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The raw text (head and body) of every request received so far.
  std::vector<std::string> Requests() const;

  // A complete HTTP/1.1 reply that closes the connection.
  static std::string Reply(int status, const std::string& body,
                           const std::string& contentType = "application/json");

 private:
  void Serve();
  void Handle(int fd);
  bool ReadRequest(int fd, std::string& request);
  void Hold(int fd);

  std::vector<std::string> replies_;
  std::size_t next_ = 0;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A loopback port that nothing listens on (bound once to learn a free number, then released).
uint16_t ClosedLoopbackPort();

}  // namespace squall::testing
