#include "server/board_server.h"

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "server/board_api.h"
#include "server/board_log.h"
#include "server/board_metrics.h"
#include "server/house_ads.h"
#include "server/score_store.h"

namespace squall {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kMaxLoggedTarget = 200;
constexpr std::size_t kMaxDrainBytes = 64 * 1024;
constexpr std::size_t kFirstReadBytes = 4096;
constexpr std::chrono::milliseconds kLinger{1000};
constexpr std::chrono::milliseconds kFirstBackoff{10};
constexpr std::chrono::milliseconds kLongestBackoff{1000};
constexpr rlim_t kSpareDescriptors = 24;  // the store, the log, the listener and some slack
// Newcomers let in at the cap before the connection let go for them has closed its socket; with
// this many, accepting waits for one of those closes. The descriptor budget keeps room for them.
constexpr int kMaxPendingCloses = 8;
// Each network thread's context (its poll set, wake-up and timer descriptors) and the store
// connection it reads through.
constexpr rlim_t kDescriptorsPerThread = 5;
// How many replies a network thread sends between two offers of its core to a waiting thread.
constexpr int kRepliesBetweenYields = 64;

// A canned reply written straight to a socket, with its length counted rather than typed.
std::string RawReply(int status, std::string_view reason, std::string_view message) {
  std::string body = "{\"error\":\"" + std::string(message) + "\"}";
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Type: application/json\r\nConnection: close\r\nRetry-After: 1\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string& BusyReply() {
  static const std::string reply = RawReply(503, "Service Unavailable", "too many connections");
  return reply;
}

// Request targets come from the network; keep the log one parseable line per request.
void AppendLoggable(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += '-';
    return;
  }
  for (char c : text.substr(0, kMaxLoggedTarget)) {
    auto u = static_cast<unsigned char>(c);
    out += (u <= 0x20 || u >= 0x7F || c == '"' || c == '\\') ? '?' : c;
  }
  if (text.size() > kMaxLoggedTarget) out += "...";
}

std::string AccessLine(std::string_view method, std::string_view target, std::string_view route,
                       int status, std::chrono::nanoseconds took, const std::string& peer) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " status=%d ms=%.3f peer=", status,
                std::chrono::duration<double, std::milli>(took).count());
  std::string line;
  line.reserve(96 + std::min(target.size(), kMaxLoggedTarget));
  line += "access method=";
  AppendLoggable(line, method);
  line += " target=\"";
  AppendLoggable(line, target);
  line += "\" route=\"";
  line += route;
  line += '"';
  line += numbers;
  line += peer;
  return line;
}

class Session;

enum class Phase { Waiting, Handling };

}  // namespace

struct BoardServer::Impl {
  explicit Impl(BoardConfig c) : config(std::move(c)), log(config.log, config.logQueue) {}

  void Accept();
  void OnAccept(beast::error_code ec, tcp::socket socket);
  void OutOfDescriptors();
  bool MakeRoom();
  std::vector<std::shared_ptr<Session>> LiveSessions();
  void BeginShutdown();
  void CloseAll(bool waitingOnly);
  void SessionGone();
  void PendingCloseDone();
  // Sessions not yet destroyed; their sockets may be closed already.
  int Connections() {
    std::lock_guard lock(sessionsMutex);
    return static_cast<int>(sessions.size());
  }

  BoardConfig config;
  BoardLog log;
  BoardMetrics metrics;
  std::unique_ptr<ScoreStore> store;
  std::optional<BoardApi> api;
  std::optional<HouseAds> houseAds;
  int maxConnections = 0;
  // Sockets of connections not yet closed, counted from the accept to the close itself (not to
  // the session's end, which may come later on its own thread), and how many of them have been
  // let go at the cap but not closed yet. The cap holds on the first: at most
  // maxConnections + kMaxPendingCloses sockets are ever open.
  std::atomic<int> openSockets{0};
  std::atomic<int> pendingCloses{0};
  bool acceptParked = false;  // on the control strand: waiting for a pending close
  std::atomic<bool> stopping{false};
  std::atomic<bool> tearingDown{false};
  uint16_t port = 0;
  int reserveFd = -1;  // given up to accept one connection when descriptors run out
  std::chrono::milliseconds backoff = kFirstBackoff;

  std::mutex sessionsMutex;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  // Declared after what sessions refer to, so they are torn down first: pending handlers own
  // sessions, and sessions unregister themselves from the map above when they go.
  // Each network thread runs a context of its own with its own share of the connections, so
  // threads never hand work to one another; `ioc` takes the listener and the timers.
  std::vector<std::unique_ptr<asio::io_context>> workers;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepWorking;
  std::size_t nextWorker = 0;
  asio::io_context ioc;
  asio::strand<asio::io_context::executor_type> control = asio::make_strand(ioc);
  tcp::acceptor acceptor{control};
  asio::steady_timer acceptPause{control};
  asio::steady_timer graceTimer{control};
  // While accepting is parked no accept is pending, and the listener must not run out of work.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> parkedWork;
  std::optional<asio::thread_pool> writers;

  asio::io_context& NextWorker() { return *workers[nextWorker++ % workers.size()]; }
};

namespace {

// One client connection: wait for a request, read it, answer it, and repeat while the client
// keeps it alive. Runs on its own strand.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(BoardServer::Impl& server, tcp::socket socket, std::string peer)
      : server_(server), stream_(std::move(socket)), peer_(std::move(peer)) {}
  // The socket is counted open by the accept that made it.
  ~Session() {
    SocketClosed();
    {
      std::lock_guard lock(server_.sessionsMutex);
      server_.sessions.erase(this);
    }
    server_.SessionGone();
  }

  void Start() {
    {
      std::lock_guard lock(server_.sessionsMutex);
      server_.sessions.emplace(this, weak_from_this());
    }
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Wait(true); });
  }

  // From any thread.
  void CloseSoon() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->Close(); });
  }

  // Lets this connection go to make room for a newcomer; false when it is already going, so
  // that one close never makes room twice. A socket that closed by itself meanwhile has made the
  // room already. One atomic state for both facts, so exactly one side counts the close.
  bool LetGo() {
    int was = state_.fetch_or(kLettingGo);
    if (was & kLettingGo) return false;
    if (!(was & kSocketClosed)) {
      ++server_.pendingCloses;
      CloseSoon();
    }
    return true;
  }
  // Neither let go nor closed: its socket counts and could make room.
  bool CanMakeRoom() const { return state_.load() == 0; }

  // Where this connection is, for choosing one to let go at the cap.
  Phase phase() const { return phase_.load(); }
  SteadyClock::time_point waitingSince() const {
    return SteadyClock::time_point(SteadyClock::duration(waitingSince_.load()));
  }

 private:
  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
    SocketClosed();
  }

  void SocketClosed() {
    int was = state_.fetch_or(kSocketClosed);
    if (was & kSocketClosed) return;
    --server_.openSockets;
    if (was & kLettingGo) {
      --server_.pendingCloses;
      server_.PendingCloseDone();
    }
  }

  void SetPhase(Phase p) {
    phase_ = p;
    if (p == Phase::Waiting) waitingSince_ = SteadyClock::now().time_since_epoch().count();
  }

  // Waits for the first bytes of the next request under the idle deadline, unless pipelined
  // bytes are already here.
  void Wait(bool first) {
    SetPhase(Phase::Waiting);
    if (server_.stopping) return Close();
    if (buffer_.size() > 0) return ReadRequest();
    stream_.expires_after(first ? server_.config.readTimeout : server_.config.idleTimeout);
    stream_.async_read_some(buffer_.prepare(kFirstReadBytes),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return self->Close();
                              self->buffer_.commit(n);
                              self->ReadRequest();
                            });
  }

  void ReadRequest() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.config.maxHeaderBytes));
    parser_->body_limit(server_.config.maxBodyBytes);
    stream_.expires_after(server_.config.readTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    started_ = SteadyClock::now();
    if (ec == http::error::body_limit) {
      Refuse(413,
             "request body larger than " + std::to_string(server_.config.maxBodyBytes) + " bytes");
    } else if (ec == http::error::header_limit) {
      Refuse(431, "request header fields too large");
    } else if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
               ec == asio::error::operation_aborted || ec == http::error::partial_message ||
               ec == asio::error::connection_reset || ec == asio::error::eof || server_.stopping) {
      Close();  // the client went away or went quiet: nothing to answer
    } else if (ec) {
      Refuse(400, "malformed HTTP request");
    } else {
      Dispatch();
    }
  }

  void Refuse(int status, const std::string& message) {
    drainBeforeClose_ = true;
    allowedOrigin_ = false;
    Reply(BoardApi::Error(status, message), "-", false);
  }

  void Dispatch() {
    auto& request = parser_->get();
    if (request.target().size() > server_.config.maxTargetBytes) {
      return Refuse(414, "request target longer than " +
                             std::to_string(server_.config.maxTargetBytes) + " bytes");
    }
    if (request.version() >= 11 && request.find(http::field::host) == request.end()) {
      return Refuse(400, "an HTTP/1.1 request needs a Host header");
    }
    // The game's page on its own origin asks before it calls: only that origin is answered.
    auto origin = request.find(http::field::origin);
    allowedOrigin_ = !server_.config.allowOrigin.empty() && origin != request.end() &&
                     origin->value() == server_.config.allowOrigin;
    if (allowedOrigin_ && request.method() == http::verb::options) {
      BoardReply preflight;
      preflight.status = 204;
      preflight.contentType.clear();
      return Reply(std::move(preflight), "preflight", request.keep_alive());
    }
    // One request object per connection, reused, so a read allocates little.
    if (!call_) call_ = std::make_shared<BoardRequest>();
    BoardRequest& call = *call_;
    call.method.assign(request.method_string().data(), request.method_string().size());
    call.target.assign(request.target().data(), request.target().size());
    auto header = [&](auto field, std::optional<std::string>& out) {
      auto it = request.find(field);
      if (it == request.end()) {
        out.reset();
      } else {
        out.emplace(it->value().data(), it->value().size());
      }
    };
    header("X-Write-Code", call.writeCode);
    header("Idempotency-Key", call.idempotencyKey);
    header(http::field::authorization, call.authorization);
    header(http::field::content_type, call.contentType);
    if (call.peer.empty()) call.peer = peer_;
    call.body = std::move(request.body());
    const BoardApi::Route* route = server_.api->Find(call);
    std::string_view label = route ? std::string_view(route->pattern) : "-";
    bool keepAlive = request.keep_alive();
    http10_ = request.version() < 11;
    SetPhase(Phase::Handling);
    if (route == nullptr || !route->writes) {
      return Reply(server_.api->Handle(call, route), label, keepAlive);
    }
    if (route->submit) return Submit(route, label, keepAlive);
    // A registration may wait on the store; it waits on a writer thread, and the answer comes back
    // to this connection's thread. The guard keeps the service running until it has. The
    // connection reads nothing more meanwhile, so the request object stays as it is.
    asio::post(*server_.writers, [self = shared_from_this(), route, label, keepAlive,
                                  guard = asio::make_work_guard(stream_.get_executor())] {
      BoardReply reply = self->server_.api->Handle(*self->call_, route);
      asio::post(self->stream_.get_executor(),
                 [self, reply = std::move(reply), label, keepAlive]() mutable {
                   self->Reply(std::move(reply), label, keepAlive);
                 });
    });
  }

  // A score goes from here to the store's committing thread, and its answer comes back to this
  // connection's thread once the score is durable: no thread in between waits for the commit.
  // The guard keeps the service running until the answer is back. The connection reads nothing
  // more meanwhile, so the request object stays as it is.
  void Submit(const BoardApi::Route* route, std::string_view label, bool keepAlive) {
    auto later =
        [self = shared_from_this(), label, keepAlive,
         guard = asio::make_work_guard(stream_.get_executor())](BoardApi::Resume rest) mutable {
          auto executor = self->stream_.get_executor();
          asio::post(executor, [self = std::move(self), rest = std::move(rest), label, keepAlive] {
            self->Reply(rest(), label, keepAlive);
          });
        };
    if (auto now = server_.api->Start(*call_, route, std::move(later))) {
      Reply(std::move(*now), label, keepAlive);
    }
  }

  // The status line and headers, written by hand: the body goes out from where it lies (the
  // reply cache, for the common read) without being copied into a message first.
  void WriteHead(const BoardReply& reply, std::size_t bodySize, bool keepAlive) {
    auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(reply.status)));
    head_.clear();
    head_ += "HTTP/1.1 ";
    head_ += std::to_string(reply.status);
    head_ += ' ';
    if (reason.empty()) {
      head_ += "Unknown";
    } else {
      head_.append(reason.data(), reason.size());
    }
    head_ += "\r\n";
    if (!reply.contentType.empty()) head_ += "Content-Type: " + reply.contentType + "\r\n";
    head_ += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    if (allowedOrigin_) WriteCorsHeaders();
    if (reply.contentType.starts_with("text/html")) {
      head_ += "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'\r\n";
    }
    if (!reply.allow.empty()) head_ += "Allow: " + reply.allow + "\r\n";
    if (reply.retryAfter > 0) head_ += "Retry-After: " + std::to_string(reply.retryAfter) + "\r\n";
    head_ += "Content-Length: ";
    head_ += std::to_string(bodySize);
    if (!keepAlive) {
      head_ += "\r\nConnection: close";
    } else if (http10_) {
      head_ += "\r\nConnection: keep-alive";
    }
    head_ += "\r\n\r\n";
  }

  void Reply(BoardReply reply, std::string_view route, bool keepAlive) {
    const auto& request = parser_->get();
    auto took = SteadyClock::now() - started_;
    server_.metrics.CountRequest(route, reply.status, took);
    server_.log.Write(AccessLine({request.method_string().data(), request.method_string().size()},
                                 {request.target().data(), request.target().size()}, route,
                                 reply.status, took, peer_));
    keepAlive_ = keepAlive && !server_.stopping && !drainBeforeClose_;
    reply_ = std::move(reply);
    std::string_view body = reply_.Body();
    WriteHead(reply_, body.size(), keepAlive_);
    stream_.expires_after(server_.config.readTimeout);
    std::array<asio::const_buffer, 2> out{asio::buffer(head_), asio::buffer(body)};
    asio::async_write(stream_, out, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnWrite(ec);
    });
    OfferTheCore();
  }

  // A network thread under load never blocks, so when the service shares its cores with more
  // busy threads than there are cores (another replica, the database) the scheduler takes one
  // off for a whole time slice, a few milliseconds in which its connections get no answer: the
  // read tail. Now and then it lets a waiting thread run instead, which costs nothing when none
  // waits, and keeps each pause a few tens of requests long.
  static void OfferTheCore() {
    thread_local int served = 0;
    if (++served % kRepliesBetweenYields == 0) std::this_thread::yield();
  }

  void WriteCorsHeaders() {
    head_ += "Access-Control-Allow-Origin: " + server_.config.allowOrigin + "\r\n";
    head_ +=
        "Access-Control-Allow-Methods: GET, POST\r\n"
        "Access-Control-Allow-Headers: Content-Type, Authorization, Idempotency-Key, "
        "X-Write-Code\r\n"
        "Access-Control-Max-Age: 600\r\nVary: Origin\r\n";
  }

  void OnWrite(beast::error_code ec) {
    if (!ec && drainBeforeClose_ && !server_.stopping) {
      LingerClose();
    } else if (ec || !keepAlive_ || server_.stopping) {
      Close();
    } else {
      Wait(false);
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
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<BoardRequest> call_;
  BoardReply reply_;  // kept until written
  std::string head_;
  bool keepAlive_ = false;
  bool http10_ = false;
  SteadyClock::time_point started_;
  std::atomic<Phase> phase_{Phase::Waiting};
  std::atomic<SteadyClock::rep> waitingSince_{0};
  static constexpr int kLettingGo = 1;
  static constexpr int kSocketClosed = 2;
  std::atomic<int> state_{0};
  bool allowedOrigin_ = false;  // this request came from the origin allowed to call the API
  bool drainBeforeClose_ = false;
  std::array<char, 4096> drain_{};
  std::size_t drained_ = 0;
};

}  // namespace

void BoardServer::Impl::Accept() {
  if (stopping) return;
  // Newcomers wait in the listen queue, not turned away, while the connections let go for the
  // last ones are still closing.
  if (pendingCloses.load() >= kMaxPendingCloses) {
    acceptParked = true;
    parkedWork.emplace(ioc.get_executor());
    return;
  }
  acceptor.async_accept(NextWorker(), [this](beast::error_code ec, tcp::socket socket) {
    OnAccept(ec, std::move(socket));
  });
}

void BoardServer::Impl::OnAccept(beast::error_code ec, tcp::socket socket) {
  if (stopping || ec == asio::error::operation_aborted) return;
  if (ec == asio::error::no_descriptors || ec.value() == ENFILE) return OutOfDescriptors();
  if (ec) {
    // Anything else (a connection reset while queued) concerns that one client only.
    return Accept();
  }
  backoff = kFirstBackoff;
  if (reserveFd < 0) reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  auto remote = socket.remote_endpoint(ignored);
  std::string peer = ignored ? std::string("-") : remote.address().to_string();
  if (openSockets.load() >= maxConnections && !MakeRoom()) {
    metrics.CountRejectedConnection();
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(BusyReply()), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    log.Write("access method=- target=\"-\" route=\"-\" status=503 ms=0.000 peer=" + peer +
              " reason=connection-cap");
  } else {
    ++openSockets;
    std::make_shared<Session>(*this, std::move(socket), std::move(peer))->Start();
  }
  Accept();
}

// Lets go of the connection that has waited longest for a request (idle, or sending one far
// too slowly), so that clients trickling bytes can't hold every slot. One already let go is
// not picked again: its close is still on its way. False when every connection is busy with a
// request or already going.
bool BoardServer::Impl::MakeRoom() {
  std::shared_ptr<Session> oldest;
  for (auto& s : LiveSessions()) {
    if (s->phase() != Phase::Waiting || !s->CanMakeRoom()) continue;
    if (!oldest || s->waitingSince() < oldest->waitingSince()) oldest = s;
  }
  return oldest && oldest->LetGo();
}

// Taken under the lock and released outside it: dropping the last reference ends a session,
// and its destructor takes the lock.
std::vector<std::shared_ptr<Session>> BoardServer::Impl::LiveSessions() {
  std::vector<std::shared_ptr<Session>> live;
  std::lock_guard lock(sessionsMutex);
  for (auto& [raw, weak] : sessions) {
    if (auto s = weak.lock()) live.push_back(std::move(s));
  }
  return live;
}

// No descriptor is left for the new connection: give up the spare one to accept and answer it,
// free one for later, then wait a while before accepting again instead of retrying in a busy
// loop.
void BoardServer::Impl::OutOfDescriptors() {
  metrics.CountRejectedConnection();
  // Descriptors come back only when connections close: let the longest-waiting one go.
  MakeRoom();
  if (reserveFd >= 0) {
    ::close(reserveFd);
    int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      const std::string& reply = BusyReply();
      ssize_t sent = ::send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      (void)sent;  // best effort: the client is turned away either way
      ::close(fd);
    }
    reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  log.Write("accept: out of file descriptors; pausing accepts for " +
            std::to_string(backoff.count()) + " ms");
  acceptPause.expires_after(backoff);
  backoff = std::min(backoff * 2, kLongestBackoff);
  acceptPause.async_wait([this](beast::error_code ec) {
    if (!ec) Accept();
  });
}

void BoardServer::Impl::CloseAll(bool waitingOnly) {
  for (auto& s : LiveSessions()) {
    if (!waitingOnly || s->phase() == Phase::Waiting) s->CloseSoon();
  }
}

// On the control strand: no new connections; idle ones close now, busy ones once answered, or
// when the grace runs out.
void BoardServer::Impl::BeginShutdown() {
  if (stopping.exchange(true)) return;
  beast::error_code ignored;
  acceptor.close(ignored);
  acceptPause.cancel();
  acceptParked = false;
  parkedWork.reset();
  CloseAll(true);
  if (Connections() == 0) return;
  graceTimer.expires_after(config.shutdownGrace);
  graceTimer.async_wait([this](beast::error_code ec) {
    if (!ec) CloseAll(false);
  });
}

void BoardServer::Impl::PendingCloseDone() {
  if (tearingDown) return;
  asio::post(control, [this] {
    if (!acceptParked) return;
    acceptParked = false;
    parkedWork.reset();
    Accept();
  });
}

void BoardServer::Impl::SessionGone() {
  if (!stopping || tearingDown) return;
  asio::post(control, [this] {
    if (Connections() == 0) graceTimer.cancel();
  });
}

namespace {

// Keeps the connection cap below what the descriptor limit allows.
int EffectiveConnectionCap(int wanted, int threads, BoardLog& log) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  rlim_t spare = kSpareDescriptors + kMaxPendingCloses +
                 kDescriptorsPerThread * static_cast<rlim_t>(threads + 1);
  rlim_t room = limit.rlim_cur > spare ? limit.rlim_cur - spare : 1;
  if (static_cast<rlim_t>(wanted) <= room) return wanted;
  log.Write("warning: descriptor limit " + std::to_string(limit.rlim_cur) + " allows only " +
            std::to_string(room) + " connections; --max-connections " + std::to_string(wanted) +
            " lowered");
  return static_cast<int>(room);
}

}  // namespace

BoardServer::BoardServer(BoardConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

BoardServer::~BoardServer() {
  // Sessions still queued in the context go with it; they must not post to what is gone.
  impl_->tearingDown = true;
  if (impl_->reserveFd >= 0) ::close(impl_->reserveFd);
}

bool BoardServer::Start(std::string& error) {
  Impl& s = *impl_;
  s.store = MakeScoreStore(s.config.store, s.config.poolSize);
  if (!s.store->Open(error)) return false;
  s.api.emplace(*s.store, s.config, s.metrics,
                [&s](std::string_view line) { s.log.Write(std::string(line)); });
  s.api->SetGauges([&s] {
    BoardMetrics::Gauges g;
    g.connections = s.openSockets.load();
    g.logDropped = s.log.Dropped();
    return g;
  });
  s.houseAds.emplace(s.config.houseAdsPath, s.config.writeCode,
                     [&s](std::string_view line) { s.log.Write(std::string(line)); });
  for (const char* path : {"/api/v1/house-ads", "/api/v1/house-ads/stats"}) {
    s.api->AddRoute({"GET", path, false, [&s](auto& r, auto&) { return s.houseAds->Handle(r); }});
  }
  s.api->AddRoute({"POST", "/api/v1/house-ads/events", false,
                   [&s](auto& r, auto&) { return s.houseAds->Handle(r); }});
  s.api->AddMetrics([&s] { return s.houseAds->MetricsText(); });
  s.maxConnections = EffectiveConnectionCap(s.config.maxConnections, s.config.threads, s.log);
  s.reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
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
  s.writers.emplace(static_cast<std::size_t>(std::max(1, s.store->WriteConcurrency())));
  for (int i = 0; i < std::max(1, s.config.threads); ++i) {
    s.workers.push_back(std::make_unique<asio::io_context>(1));
    s.keepWorking.push_back(asio::make_work_guard(*s.workers.back()));
  }
  asio::post(s.control, [&s] { s.Accept(); });
  return true;
}

BoardApi& BoardServer::Api() {
  return *impl_->api;
}

uint16_t BoardServer::Port() const {
  return impl_->port;
}

// The calling thread listens; `threads` more serve the connections. The listener runs out of
// work once shutdown has closed every connection (or the grace ran out); then the network
// threads finish what their connections still have queued and return.
void BoardServer::Run() {
  std::vector<std::thread> network;
  for (auto& worker : impl_->workers) {
    network.emplace_back([&context = *worker] { context.run(); });
  }
  impl_->ioc.run();
  impl_->keepWorking.clear();
  for (auto& t : network) t.join();
  if (impl_->writers) impl_->writers->join();
}

void BoardServer::Stop() {
  asio::post(impl_->control, [impl = impl_.get()] { impl->BeginShutdown(); });
}

void BoardServer::Log(std::string line) {
  impl_->log.Write(std::move(line));
}

void BoardServer::FlushLog() {
  impl_->log.Flush();
}

}  // namespace squall
