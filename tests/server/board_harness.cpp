/*
 * Gives the tests a blocking HTTP client built on asynchronous network calls. Each operation sets
 * a deadline, starts one call whose handler stores its error code, and runs the io_context until
 * that call has ended. The stored code is shared, so it describes the latest operation, and later
 * methods overwrite it.
 */
#include "tests/server/board_harness.h"

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace squall::testing {

namespace http = boost::beast::http;

struct HttpConnection::Impl {
  explicit Impl(std::chrono::milliseconds timeout) : stream(ioc), timeout(timeout) {}

  void RunAll() {
    // A context that has run out of work stays stopped, and without the restart the next run()
    // would return at once.
    ioc.restart();
    ioc.run();
  }

  // Declared before the stream, which is built on it and must be destroyed first.
  boost::asio::io_context ioc;
  boost::beast::tcp_stream stream;
  // Kept between replies, because a read may take in bytes beyond the end of one message.
  boost::beast::flat_buffer buffer;
  std::chrono::milliseconds timeout;
  boost::beast::error_code ec;
};

HttpConnection::HttpConnection(uint16_t port, std::chrono::milliseconds timeout)
    : impl_(std::make_unique<Impl>(timeout)) {
  Impl& c = *impl_;
  // The deadline of a tcp_stream applies only to asynchronous calls, hence their use in blocking
  // code.
  c.stream.expires_after(c.timeout);
  boost::asio::ip::tcp::endpoint at(boost::asio::ip::make_address("127.0.0.1"), port);
  c.stream.async_connect(at, [&c](boost::beast::error_code ec) { c.ec = ec; });
  c.RunAll();
}

HttpConnection::~HttpConnection() = default;

bool HttpConnection::Connected() const {
  return !impl_->ec;
}

HttpResult HttpConnection::Request(const std::string& method, const std::string& target,
                                   const std::string& body, const Headers& headers) {
  Impl& c = *impl_;
  http::request<http::string_body> req(http::string_to_verb(method), target, 11);
  // A method the library has no constant for is sent under its own text.
  if (req.method() == http::verb::unknown) req.method_string(method);
  req.set(http::field::host, "127.0.0.1");
  if (method == "POST") req.set(http::field::content_type, "application/json");
  for (const auto& [k, v] : headers) {
    // The defaults are set before this loop so that a caller can replace or drop them;
    // Content-Length is added after it and can't be dropped here.
    if (v == kOmit) {
      req.erase(k);
    } else {
      req.set(k, v);
    }
  }
  req.body() = body;
  if (!body.empty() || method == "POST") req.prepare_payload();
  HttpResult result;
  c.stream.expires_after(c.timeout);
  http::async_write(c.stream, req, [&c](boost::beast::error_code ec, std::size_t) { c.ec = ec; });
  c.RunAll();
  // ReadReply stores its own outcome in the same code, so the next line covers a failed write and
  // a failed read.
  if (!c.ec) result = ReadReply();
  if (c.ec) result.error = c.ec.message();
  return result;
}

void HttpConnection::SendRaw(const std::string& bytes) {
  Impl& c = *impl_;
  c.stream.expires_after(c.timeout);
  boost::asio::async_write(c.stream, boost::asio::buffer(bytes),
                           [&c](boost::beast::error_code ec, std::size_t) { c.ec = ec; });
  c.RunAll();
}

HttpResult HttpConnection::ReadReply() {
  Impl& c = *impl_;
  http::response<http::string_body> res;
  c.stream.expires_after(c.timeout);
  http::async_read(c.stream, c.buffer, res,
                   [&c](boost::beast::error_code ec, std::size_t) { c.ec = ec; });
  c.RunAll();
  HttpResult result;
  if (c.ec) {
    result.error = c.ec.message();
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

bool HttpConnection::ClosedByServer() {
  Impl& c = *impl_;
  char byte;
  c.stream.expires_after(c.timeout);
  // A byte that arrives, or a timeout, gives false; such a byte is consumed and lost to a later
  // ReadReply.
  c.stream.async_read_some(boost::asio::buffer(&byte, 1),
                           [&c](boost::beast::error_code ec, std::size_t) { c.ec = ec; });
  c.RunAll();
  return c.ec == boost::asio::error::eof || c.ec == boost::asio::error::connection_reset;
}

uint16_t FreeLoopbackPort() {
  boost::asio::io_context ioc;
  // Port 0 makes the system pick one; the acceptor closes on return, so nothing reserves the
  // number afterwards.
  boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

}  // namespace squall::testing
