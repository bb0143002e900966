#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/score_store.h"

namespace squall {

// One HTTP request as the API sees it, already read off the wire.
struct BoardRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // path and query, e.g. "/api/v1/boards/arena/scores?limit=5"
  std::optional<std::string> writeCode;  // the X-Write-Code header, when sent
  std::string body;
};

// What to answer: a status, a JSON body, and for 405 the methods the path accepts.
struct BoardReply {
  int status = 200;
  std::string body;
  std::string allow;
  std::string contentType = "application/json";
};

class HouseAds;

// The leader-table endpoints, free of any networking so they can be exercised directly:
//   GET  /api/v1/boards/{board}/scores?limit=N  -> {"entries": [...]}
//   POST /api/v1/boards/{board}/scores?limit=N  body {"name", "score"[, "seconds", "text"]}
//        with the write code; keeps the player's best and answers like GET.
// Every failure is a JSON {"error": "..."} with a 4xx/5xx status.
class BoardApi {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using LogSink = std::function<void(std::string_view)>;

  BoardApi(ScoreStore& store, std::string writeCode, Clock clock, LogSink log);

  BoardReply Handle(const BoardRequest& request);

  // Also serves the house-ad endpoints and their counters at /metrics (none when null).
  void SetHouseAds(HouseAds* houseAds) { houseAds_ = houseAds; }

  // The reply for a request whose reading failed before it reached the API.
  static BoardReply Error(int status, std::string_view message);

 private:
  BoardReply ListScores(const std::string& board, int limit);
  BoardReply AddScore(const std::string& board, int limit, const BoardRequest& request);

  ScoreStore& store_;
  std::string writeCode_;
  Clock clock_;
  LogSink log_;
  HouseAds* houseAds_ = nullptr;
};

// Formats a moment as ISO 8601 UTC with milliseconds: "2024-05-01T12:34:56.789Z".
std::string FormatIsoUtc(std::chrono::system_clock::time_point when);

}  // namespace squall
