#include "server/board_server.h"
#include "server/house_ads.h"

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <array>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <iostream>
#include <optional>
#include <unordered_map>

#include "server/board_api.h"
#include "server/score_store.h"

namespace squall {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kMaxHeaderBytes = 8192;
constexpr std::size_t kMaxLoggedTarget = 200;
constexpr std::size_t kMaxDrainBytes = 64 * 1024;
constexpr std::chrono::milliseconds kLinger{1000};

// Request targets come from the network; keep the log one printable line per request.
std::string LoggableTarget(std::string_view target) {
  std::string out;
  for (char c : target.substr(0, kMaxLoggedTarget)) {
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u >= 0x7F) ? '?' : c;
  }
  if (target.size() > kMaxLoggedTarget) out += "...";
  return out;
}

class Session;

}  // namespace

struct BoardServer::Impl {
  explicit Impl(BoardConfig c) : config(std::move(c)) {
    if (!config.log) config.log = [](std::string_view line) { std::cerr << line << '\n'; };
  }

  void Accept();
  void OnAccept(beast::error_code ec, tcp::socket socket);
  void Reject(tcp::socket& socket);
  void CloseAll();

  BoardConfig config;
  ScoreStore store;
  std::optional<BoardApi> api;
  std::optional<HouseAds> houseAds;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  bool stopping = false;
  uint16_t port = 0;
  // Declared last so it is torn down first: pending handlers own sessions, and sessions
  // unregister themselves from the map above when they go.
  asio::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
};

namespace {

// One client connection: read a request, answer it, and repeat while the client keeps it alive.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(BoardServer::Impl& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)) {}
  ~Session() { server_.sessions.erase(this); }

  void Start() {
    server_.sessions.emplace(this, weak_from_this());
    ReadRequest();
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

 private:
  void ReadRequest() {
    parser_.emplace();
    parser_->header_limit(kMaxHeaderBytes);
    parser_->body_limit(server_.config.maxBodyBytes);
    // The deadline covers the whole request, so a client trickling bytes is dropped as well.
    stream_.expires_after(server_.config.readTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit) {
      drainBeforeClose_ = true;
      Reply(BoardApi::Error(
                413, "body larger than " + std::to_string(server_.config.maxBodyBytes) + " bytes"),
            false);
    } else if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
               ec == asio::error::operation_aborted || ec == http::error::partial_message ||
               ec == asio::error::connection_reset || server_.stopping) {
      Close();  // the client went away or went quiet: nothing to answer
    } else if (ec) {
      drainBeforeClose_ = true;
      Reply(BoardApi::Error(400, "malformed HTTP request"), false);
    } else {
      Dispatch();
    }
  }

  void Dispatch() {
    auto& request = parser_->get();
    BoardRequest call;
    call.method = std::string(request.method_string());
    call.target = std::string(request.target());
    if (auto code = request.find("X-Write-Code"); code != request.end()) {
      call.writeCode = std::string(code->value());
    }
    call.body = std::move(request.body());
    Reply(server_.api->Handle(call), request.keep_alive());
  }

  void Reply(BoardReply reply, bool keepAlive) {
    const auto& request = parser_->get();
    std::string method(request.method_string());
    std::string target = LoggableTarget({request.target().data(), request.target().size()});
    server_.config.log((method.empty() ? "-" : method) + " " + (target.empty() ? "-" : target) +
                       " " + std::to_string(reply.status));
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(reply.status));
    response_.set(http::field::content_type, reply.contentType);
    response_.set(http::field::cache_control, "no-store");
    if (!reply.allow.empty()) response_.set(http::field::allow, reply.allow);
    response_.body() = std::move(reply.body);
    response_.keep_alive(keepAlive && !server_.stopping);
    response_.prepare_payload();
    stream_.expires_after(server_.config.readTimeout);
    http::async_write(
        stream_, response_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(beast::error_code ec) {
    if (!ec && drainBeforeClose_ && !server_.stopping) {
      LingerClose();
    } else if (ec || !response_.keep_alive() || server_.stopping) {
      Close();
    } else {
      ReadRequest();
    }
  }

  // The request was refused before its body was read. Closing at once would reset the
  // connection and the client could lose the error reply, so stop sending, swallow what the
  // client still sends for a short, bounded while, then close.
  void LingerClose() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLinger);
    Drain();
  }

  void Drain() {
    stream_.async_read_some(asio::buffer(drain_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > kMaxDrainBytes) {
                                self->Close();
                              } else {
                                self->Drain();
                              }
                            });
  }

  BoardServer::Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  bool drainBeforeClose_ = false;
  std::array<char, 4096> drain_{};
  std::size_t drained_ = 0;
};

}  // namespace

void BoardServer::Impl::Accept() {
  acceptor.async_accept(
      [this](beast::error_code ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void BoardServer::Impl::OnAccept(beast::error_code ec, tcp::socket socket) {
  if (stopping || ec == asio::error::operation_aborted) return;
  if (!ec) {
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    if (static_cast<int>(sessions.size()) >= config.maxConnections) {
      Reject(socket);
    } else {
      std::make_shared<Session>(*this, std::move(socket))->Start();
    }
  }
  Accept();
}

// Over the connection limit: a best-effort 503 that never blocks the loop, then hang up.
void BoardServer::Impl::Reject(tcp::socket& socket) {
  static const std::string kBusy =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
      "Connection: close\r\nContent-Length: 32\r\n\r\n{\"error\": \"too many connections\"}";
  beast::error_code ignored;
  socket.non_blocking(true, ignored);
  socket.write_some(asio::buffer(kBusy), ignored);
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
  config.log("- - 503 (connection limit)");
}

void BoardServer::Impl::CloseAll() {
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  // Copy first: closing a session may end it, and its destructor edits the map.
  std::vector<std::shared_ptr<Session>> live;
  for (auto& [raw, weak] : sessions) {
    if (auto s = weak.lock()) live.push_back(std::move(s));
  }
  for (auto& s : live) s->Close();
}

BoardServer::BoardServer(BoardConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

BoardServer::~BoardServer() = default;

bool BoardServer::Start(std::string& error) {
  Impl& s = *impl_;
  if (!s.store.Open(s.config.dbPath, error)) return false;
  s.api.emplace(s.store, s.config.writeCode, s.config.clock, s.config.log);
  s.houseAds.emplace(s.config.houseAdsPath, s.config.writeCode, s.config.log);
  s.api->SetHouseAds(&*s.houseAds);
  beast::error_code ec;
  auto address = asio::ip::make_address(s.config.host, ec);
  if (ec) {
    error = "host " + s.config.host + ": " + ec.message();
    return false;
  }
  tcp::endpoint endpoint(address, s.config.port);
  if (s.acceptor.open(endpoint.protocol(), ec) ||
      s.acceptor.set_option(asio::socket_base::reuse_address(true), ec) ||
      s.acceptor.bind(endpoint, ec) ||
      s.acceptor.listen(asio::socket_base::max_listen_connections, ec)) {
    error =
        "listen on " + s.config.host + ":" + std::to_string(s.config.port) + ": " + ec.message();
    return false;
  }
  s.port = s.acceptor.local_endpoint().port();
  s.Accept();
  return true;
}

uint16_t BoardServer::Port() const {
  return impl_->port;
}

void BoardServer::Run() {
  impl_->ioc.run();
}

void BoardServer::Stop() {
  asio::post(impl_->ioc, [impl = impl_.get()] { impl->CloseAll(); });
}

}  // namespace squall
