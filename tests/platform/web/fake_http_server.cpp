/*
 * Runs a loopback listener on its own thread, which accepts a connection, reads one whole request,
 * records it and sends a canned reply or holds the connection. Waiting is done in short polls, so
 * the loops notice the stop flag soon after the destructor sets it. The request list is shared
 * with the test thread and guarded by a mutex; the position in the replies belongs to the server
 * thread.
 */
#include "tests/platform/web/fake_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace squall::testing {
namespace {

// Roughly the longest a quiet connection delays noticing the stop flag.
constexpr int kSliceMs = 20;

// The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
// back. On failure it returns -1 and leaves `port` alone.
int ListenOnLoopback(uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// Also true on a hang-up or socket error; the recv that follows then reports it.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, kSliceMs) > 0;
}

std::size_t ContentLength(const std::string& head) {
  for (const char* key : {"Content-Length:", "content-length:"}) {
    auto at = head.find(key);
    // Both spellings are 15 characters long, and strtoul skips the space after the colon.
    if (at != std::string::npos) return std::strtoul(head.c_str() + at + 15, nullptr, 10);
  }
  return 0;
}

}  // namespace

FakeHttpServer::FakeHttpServer(std::vector<std::string> replies) : replies_(std::move(replies)) {
  // Listening starts before the thread and before the constructor returns, so a client can connect
  // at once.
  listener_ = ListenOnLoopback(port_);
  thread_ = std::thread([this] { Serve(); });
}

FakeHttpServer::~FakeHttpServer() {
  stop_ = true;
  // Join before closing, or the thread could still be using the listener's descriptor.
  thread_.join();
  if (listener_ >= 0) close(listener_);
}

std::vector<std::string> FakeHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string FakeHttpServer::Reply(int status, const std::string& body,
                                  const std::string& contentType) {
  return "HTTP/1.1 " + std::to_string(status) + " Canned\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         body;
}

void FakeHttpServer::Serve() {
  while (!stop_ && listener_ >= 0) {
    if (!Readable(listener_)) continue;
    int fd = accept(listener_, nullptr, nullptr);
    if (fd >= 0) Handle(fd);
  }
}

void FakeHttpServer::Handle(int fd) {
  std::string request;
  if (ReadRequest(fd, request)) {
    {
      std::lock_guard lock(mutex_);
      // Recorded before the reply goes out, so a client that has its answer will find the request
      // listed.
      requests_.push_back(request);
    }
    if (replies_.empty()) {
      Hold(fd);
    } else {
      // With two replies the index runs 0, 1, 1 and so on.
      const std::string& reply = replies_[std::min(next_++, replies_.size() - 1)];
      (void)!send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      shutdown(fd, SHUT_WR);
      // Let the client read the reply and hang up first, so it never sees a reset.
      for (char sink[256]; Readable(fd) && recv(fd, sink, sizeof sink, 0) > 0;) {
      }
    }
  }
  close(fd);
}

bool FakeHttpServer::ReadRequest(int fd, std::string& request) {
  while (!stop_) {
    auto headEnd = request.find("\r\n\r\n");
    // Complete means the head, its 4-byte blank-line ending and the announced body have all
    // arrived, in however many pieces.
    if (headEnd != std::string::npos &&
        request.size() >= headEnd + 4 + ContentLength(request.substr(0, headEnd))) {
      return true;
    }
    if (!Readable(fd)) continue;
    char chunk[4096];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    request.append(chunk, static_cast<std::size_t>(n));
  }
  return false;
}

void FakeHttpServer::Hold(int fd) {
  while (!stop_) {
    char sink[256];
    // Incoming bytes are discarded; the wait ends when the client hangs up or the server stops.
    if (Readable(fd) && recv(fd, sink, sizeof sink, 0) <= 0) return;
  }
}

uint16_t ClosedLoopbackPort() {
  uint16_t port = 0;
  int fd = ListenOnLoopback(port);
  if (fd >= 0) close(fd);
  return port;
}

}  // namespace squall::testing
