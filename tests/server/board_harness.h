#pragma once

// Test support for the leader-table service: a server running in-process on an ephemeral
// loopback port with a throw-away database, and a small HTTP client that talks to it.

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <atomic>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// One client connection; every operation is bounded by `timeout`.
class HttpConnection {
 public:
  using Headers = std::map<std::string, std::string>;
  // As a header's value: leave out a header the connection would send by itself.
  static constexpr const char* kOmit = "\x01omit";

  explicit HttpConnection(uint16_t port,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5))
      : stream_(ioc_), timeout_(timeout) {
    stream_.expires_after(timeout_);
    boost::asio::ip::tcp::endpoint at(boost::asio::ip::make_address("127.0.0.1"), port);
    stream_.async_connect(at, [this](boost::beast::error_code ec) { ec_ = ec; });
    RunAll();
  }
  bool Connected() const { return !ec_; }

  HttpResult Request(const std::string& method, const std::string& target,
                     const std::string& body = {}, const Headers& headers = {}) {
    namespace http = boost::beast::http;
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    if (req.method() == http::verb::unknown) req.method_string(method);
    req.set(http::field::host, "127.0.0.1");
    if (method == "POST") req.set(http::field::content_type, "application/json");
    for (const auto& [k, v] : headers) {
      if (v == kOmit) {
        req.erase(k);
      } else {
        req.set(k, v);
      }
    }
    req.body() = body;
    if (!body.empty() || method == "POST") req.prepare_payload();
    HttpResult result;
    stream_.expires_after(timeout_);
    http::async_write(stream_, req, [this](boost::beast::error_code ec, std::size_t) { ec_ = ec; });
    RunAll();
    if (!ec_) result = ReadReply();
    if (ec_) result.error = ec_.message();
    return result;
  }

  // Sends bytes as they are, e.g. a broken request line.
  void SendRaw(const std::string& bytes) {
    stream_.expires_after(timeout_);
    boost::asio::async_write(stream_, boost::asio::buffer(bytes),
                             [this](boost::beast::error_code ec, std::size_t) { ec_ = ec; });
    RunAll();
  }

  HttpResult ReadReply() {
    namespace http = boost::beast::http;
    http::response<http::string_body> res;
    stream_.expires_after(timeout_);
    http::async_read(stream_, buffer_, res,
                     [this](boost::beast::error_code ec, std::size_t) { ec_ = ec; });
    RunAll();
    HttpResult result;
    if (ec_) {
      result.error = ec_.message();
      return result;
    }
    result.status = static_cast<int>(res.result_int());
    result.body = res.body();
    result.allow = std::string(res[http::field::allow]);
    result.connection = std::string(res[http::field::connection]);
    result.retryAfter = std::string(res[http::field::retry_after]);
    result.allowOrigin = std::string(res[http::field::access_control_allow_origin]);
    result.contentType = std::string(res[http::field::content_type]);
    return result;
  }

  // True when the server closes the connection before `timeout` runs out.
  bool ClosedByServer() {
    char byte;
    stream_.expires_after(timeout_);
    stream_.async_read_some(boost::asio::buffer(&byte, 1),
                            [this](boost::beast::error_code ec, std::size_t) { ec_ = ec; });
    RunAll();
    return ec_ == boost::asio::error::eof || ec_ == boost::asio::error::connection_reset;
  }

 private:
  void RunAll() {
    ioc_.restart();
    ioc_.run();
  }

  boost::asio::io_context ioc_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::chrono::milliseconds timeout_;
  boost::beast::error_code ec_;
};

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
