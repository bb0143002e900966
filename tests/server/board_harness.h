#pragma once

// Test support for the leader-table service: a server running in-process on an ephemeral
// loopback port with a throw-away database, and a small HTTP client that talks to it.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/board_api.h"
#include "server/board_server.h"
#include "server/player_token.h"

namespace squall::testing {

// A fresh directory under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "squall-board-XXXXXX");
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The throw-away PostgreSQL cluster the test run started (tests/server/pg-cluster), as a base
// URL; empty with the reason in `why` when there is none.
inline std::string TestPostgresUrl(std::string& why) {
  const char* dir = std::getenv("SQUALL_TEST_PG_DIR");
  if (dir == nullptr) {
    why = "SQUALL_TEST_PG_DIR is not set (run the tests through ctest)";
    return {};
  }
  std::string url;
  std::ifstream(std::string(dir) + "/url") >> url;
  if (url.empty()) {
    std::ifstream missing(std::string(dir) + "/missing");
    std::getline(missing, why);
    if (why.empty()) why = "the PostgreSQL test cluster did not start; see " + std::string(dir);
  }
  return url;
}

// A clock the test moves by hand, so dates and their tie-breaking are exact.
class ManualClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  TimePoint Now() const { return TimePoint(std::chrono::milliseconds(ms_.load())); }
  void Set(int64_t msSinceEpoch) { ms_ = msSinceEpoch; }
  void Advance(std::chrono::milliseconds by) { ms_ += by.count(); }

 private:
  std::atomic<int64_t> ms_{1'700'000'000'000};
};

// A store address of `kind` ("sqlite" or "postgres") that no other test uses: a file in `dir`,
// or a fresh schema in the test cluster. Empty (with `why`) when PostgreSQL is not available.
inline std::string FreshStore(const std::string& kind, const TempDir& dir, std::string& why) {
  if (kind == "sqlite") return dir.File("board.db");
  std::string base = TestPostgresUrl(why);
  if (base.empty()) return {};
  std::string schema = "t" + RandomHex(8);
  std::string command = "psql -q -X '" + base + "' -c 'CREATE SCHEMA " + schema + "' >/dev/null";
  if (std::system(command.c_str()) != 0) {
    why = "could not create a schema in " + base;
    return {};
  }
  return base + "&options=-csearch_path%3D" + schema;
}

// BoardServer on 127.0.0.1:0 with its own thread; log lines are captured.
class RunningBoard {
 public:
  explicit RunningBoard(BoardConfig config) {
    config.host = "127.0.0.1";
    config.port = 0;
    config.log = [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    };
    server_ = std::make_unique<BoardServer>(std::move(config));
    started_ = server_->Start(error_);
    if (started_) thread_ = std::thread([this] { server_->Run(); });
  }
  ~RunningBoard() {
    if (started_) {
      server_->Stop();
      thread_.join();
    }
    // The server's log drains its last lines into lines_ as it goes, so it goes first.
    server_.reset();
  }
  RunningBoard(const RunningBoard&) = delete;
  RunningBoard& operator=(const RunningBoard&) = delete;

  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }
  uint16_t Port() const { return server_->Port(); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }
  // The metrics text, read in-process, so that looking needs none of the service's connections.
  std::string MetricsText() const {
    BoardRequest request;
    request.method = "GET";
    request.target = "/metrics";
    return server_->Api().Handle(request, nullptr).body;
  }
  // The lines logged so far, once the log has written them.
  std::vector<std::string> LogLines() const {
    server_->FlushLog();
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::unique_ptr<BoardServer> server_;
  std::thread thread_;
  bool started_ = false;
  std::string error_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

struct HttpResult {
  int status = 0;  // 0 when no reply came
  std::string body;
  std::string allow;
  std::string connection;
  std::string retryAfter;
  std::string allowOrigin;  // Access-Control-Allow-Origin
  std::string contentType;
  std::string error;  // transport failure, if any
  nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// One client connection; every operation is bounded by `timeout`. The HTTP code lives in
// board_harness.cpp, so the tests that include this header don't compile the network library.
class HttpConnection {
 public:
  using Headers = std::map<std::string, std::string>;
  // As a header's value: leave out a header the connection would send by itself.
  static constexpr const char* kOmit = "\x01omit";

  explicit HttpConnection(uint16_t port,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;
  bool Connected() const;

  HttpResult Request(const std::string& method, const std::string& target,
                     const std::string& body = {}, const Headers& headers = {});
  // Sends bytes as they are, e.g. a broken request line.
  void SendRaw(const std::string& bytes);
  HttpResult ReadReply();
  // True when the server closes the connection before `timeout` runs out.
  bool ClosedByServer();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A loopback port that was free a moment ago.
uint16_t FreeLoopbackPort();

// One request on its own connection.
inline HttpResult Call(uint16_t port, const std::string& method, const std::string& target,
                       const std::string& body = {}, const HttpConnection::Headers& headers = {}) {
  HttpConnection connection(port);
  if (!connection.Connected()) {
    HttpResult failed;
    failed.error = "connect failed";
    return failed;
  }
  return connection.Request(method, target, body, headers);
}

}  // namespace squall::testing
