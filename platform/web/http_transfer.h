#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace squall {

// One HTTP request at a time over a reused connection, for a worker thread. Abort() (from any
// thread) wakes a transfer in progress so that it ends within a tenth of a second.
class HttpTransfer {
 public:
  struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    float connectTimeoutSeconds = 2, timeoutSeconds = 5;
  };
  struct Result {
    bool ok = false;  // a 2xx reply arrived whole
    long status = 0;  // 0 unless a whole reply came
    std::string body;
    std::string problem;  // what went wrong, for a log line: "unreachable (...)", "HTTP 500"
  };

  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  Result Perform(const Request& request);
  void Abort();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
