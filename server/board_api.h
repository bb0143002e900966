#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/board_config.h"
#include "server/board_metrics.h"
#include "server/board_ranks.h"
#include "server/board_tops.h"
#include "server/rate_limiter.h"
#include "server/reply_cache.h"
#include "server/score_store.h"

namespace squall {

// One HTTP request as the API sees it, already read off the wire.
struct BoardRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // path and query, e.g. "/api/v1/boards/arena/scores?limit=5"
  std::optional<std::string> writeCode;       // X-Write-Code, when sent
  std::optional<std::string> authorization;   // Authorization, when sent
  std::optional<std::string> idempotencyKey;  // Idempotency-Key, when sent
  std::optional<std::string> contentType;     // Content-Type, when sent
  std::string peer;                           // the client's address, for the rate limit
  std::string body;
};

// What to answer.
struct BoardReply {
  int status = 200;
  std::string body;
  // Instead of `body` when set: a body shared with the reply cache.
  std::shared_ptr<const std::string> sharedBody;
  std::string contentType = "application/json";
  std::string allow;   // for 405: the methods the path accepts
  int retryAfter = 0;  // seconds, sent as Retry-After when above 0

  std::string_view Body() const { return sharedBody ? std::string_view(*sharedBody) : body; }
};

// The path's {placeholders} in order, e.g. {"arena"} for /api/v2/boards/arena/scores.
using RouteParams = std::vector<std::string_view>;

// The leader-table endpoints (docs/leaderboard-api.md), free of any networking so they can be
// exercised directly. Routes are a table: a method, a path pattern whose "{name}" segments
// match one path segment each, whether it writes, and its handler. Every failure is a JSON
// {"error": "..."} with a 4xx/5xx status. Safe to call from several threads at once.
class BoardApi {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using LogSink = std::function<void(std::string_view)>;
  using Handler = std::function<BoardReply(const BoardRequest&, const RouteParams&)>;
  // What is left of an answer once the store has committed the request's score, and the way it
  // is handed back: from the store's committing thread, for the caller to run where it builds
  // its replies.
  using Resume = std::function<BoardReply()>;
  using Later = std::function<void(Resume)>;
  // A handler that records a score: the reply when it has one now (a refusal), else nullopt,
  // and `later` gets the rest once the score is durable.
  using Submitter =
      std::function<std::optional<BoardReply>(const BoardRequest&, const RouteParams&, Later)>;
  using GaugeSource = std::function<BoardMetrics::Gauges()>;

  struct Route {
    std::string method;
    std::string pattern;
    bool writes = false;  // may wait on a slow store (not on the caller's thread), rate-limited
    Handler handler;
    Submitter submit;  // instead of `handler`: records a score without waiting for its commit
  };

  BoardApi(ScoreStore& store, const BoardConfig& config, BoardMetrics& metrics, LogSink log);

  // One more endpoint; call before serving starts.
  void AddRoute(Route route);

  // The route a request goes to, or nullptr when none matches its path and method.
  const Route* Find(const BoardRequest& request) const;

  // Answers a request. `route` (from Find) may be given to skip the lookup. Waits for a score's
  // commit.
  BoardReply Handle(const BoardRequest& request, const Route* route = nullptr);
  // The same without waiting for a commit on this thread: the reply, or nullopt when the route
  // records a score, and then `later` gets the rest of the answer once the score is durable.
  // The request must stay as it is until then.
  std::optional<BoardReply> Start(const BoardRequest& request, const Route* route, Later later);

  void SetGauges(GaugeSource gauges) { gauges_ = std::move(gauges); }
  // More Prometheus lines for /metrics, from the other parts of the service.
  void AddMetrics(std::function<std::string()> lines) { moreMetrics_.push_back(std::move(lines)); }

  // The reply for a request refused before it reached the API.
  static BoardReply Error(int status, std::string_view message);

 private:
  BoardReply Healthz();
  BoardReply Metrics();
  BoardReply Register(const BoardRequest& request);
  BoardReply ListV1(std::string_view board, const BoardRequest& request);
  BoardReply TopV1(const std::string& board, int limit);
  std::optional<BoardReply> AddV1(std::string_view board, const BoardRequest& request, Later later);
  BoardReply ListV2(std::string_view board, const BoardRequest& request);
  std::optional<BoardReply> AddV2(std::string_view board, const BoardRequest& request, Later later);
  BoardReply Recorded(const std::string& board, const std::string& player, int limit,
                      const SubmitOutcome& outcome);
  BoardReply PlayerStandingReply(std::string_view board, std::string_view player,
                                 const BoardRequest& request);
  BoardReply SeveralBoards(const BoardRequest& request);
  BoardReply Page(std::string_view board, const BoardRequest& request);

  std::string ReadScore(const BoardRequest& request, std::string_view board, ScoreRow& row,
                        bool withPlayer);
  bool Authorised(const BoardRequest& request, const std::string& player, BoardReply& refusal);
  // Hands the score to the store; once it is durable `later` gets `finish` (or the failure).
  using Finish = std::function<BoardReply(const SubmitOutcome&)>;
  void Record(const std::string& board, ScoreRow row, const std::string& key, Finish finish,
              Later later);
  BoardReply StoreFailure(const std::string& detail);
  ReplyCache::Body CachedTop(const std::string& key, const std::string& board, int limit, bool v2,
                             std::string& error);
  int32_t MaxScore(std::string_view board) const;

  ScoreStore& store_;
  const BoardConfig& config_;
  BoardMetrics& metrics_;
  LogSink log_;
  Clock clock_;
  RateLimiter limiter_;
  ReplyCache cache_;
  std::mutex rebuildMutex_;
  BoardRanks ranks_{store_};
  BoardTops tops_;
  GaugeSource gauges_;
  std::vector<std::function<std::string()>> moreMetrics_;
  std::vector<Route> routes_;
};

// Formats a moment as ISO 8601 UTC with milliseconds: "2024-05-01T12:34:56.789Z".
std::string FormatIsoUtc(std::chrono::system_clock::time_point when);

}  // namespace squall
