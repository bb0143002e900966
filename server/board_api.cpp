#include "server/board_api.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "server/board_validation.h"
#include "server/house_ads.h"

namespace squall {
namespace {

using nlohmann::json;

constexpr int kDefaultLimit = 10;
constexpr int kMaxLimit = 100;
constexpr std::string_view kBoardsPrefix = "/api/v1/boards/";
constexpr std::string_view kScoresSuffix = "/scores";

// Names are checked for valid UTF-8 before they are stored, but a bad byte must never turn a
// reply into an exception, so serialisation replaces rather than throws.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

struct Target {
  std::string_view path;
  std::string_view query;
};

Target SplitTarget(std::string_view target) {
  auto q = target.find('?');
  if (q == std::string_view::npos) return {target, {}};
  return {target.substr(0, q), target.substr(q + 1)};
}

// The {board} of "/api/v1/boards/{board}/scores", or nullopt when the path is something else.
std::optional<std::string_view> MatchScoresPath(std::string_view path) {
  if (path.size() < kBoardsPrefix.size() + kScoresSuffix.size() ||
      !path.starts_with(kBoardsPrefix) || !path.ends_with(kScoresSuffix)) {
    return std::nullopt;
  }
  auto board =
      path.substr(kBoardsPrefix.size(), path.size() - kBoardsPrefix.size() - kScoresSuffix.size());
  if (board.find('/') != std::string_view::npos) return std::nullopt;
  return board;
}

// The value of `key` in an a=b&c=d query (last one wins), without percent-decoding: the only
// parameter is a plain number.
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
  std::optional<std::string_view> found;
  while (!query.empty()) {
    auto amp = query.find('&');
    auto pair = query.substr(0, amp);
    auto eq = pair.find('=');
    if (pair.substr(0, eq) == key) {
      found = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    }
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  return found;
}

std::optional<int> ParseLimit(std::string_view query) {
  auto text = QueryValue(query, "limit");
  if (!text) return kDefaultLimit;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || ptr != text->data() + text->size() || text->empty() || value < 1 ||
      value > kMaxLimit) {
    return std::nullopt;
  }
  return value;
}

std::optional<int32_t> AsInt32(const json& value, int64_t low) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  auto i = value.get<int64_t>();
  if (i < low || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(i);
}

// Reads the POST body into a row, or returns the message that explains what is wrong with it.
std::string ReadScoreBody(const std::string& body, ScoreRow& row) {
  json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded()) return "body is not valid JSON";
  if (!doc.is_object()) return "body must be a JSON object";
  auto name = doc.find("name");
  if (name == doc.end() || !name->is_string() || !IsValidPlayerName(name->get<std::string>())) {
    return "name must be a string of 1 to 32 characters without control characters";
  }
  row.name = name->get<std::string>();
  auto score = doc.find("score");
  auto scoreValue =
      score == doc.end() ? std::nullopt : AsInt32(*score, std::numeric_limits<int32_t>::min());
  if (!scoreValue) return "score must be an integer from -2147483648 to 2147483647";
  row.score = *scoreValue;
  if (auto seconds = doc.find("seconds"); seconds != doc.end()) {
    auto value = AsInt32(*seconds, 0);
    if (!value) return "seconds must be an integer from 0 to 2147483647";
    row.seconds = *value;
  }
  if (auto text = doc.find("text"); text != doc.end()) {
    if (!text->is_string() || !IsValidShortText(text->get<std::string>())) {
      return "text must be a string of at most 128 characters without control characters";
    }
    row.text = text->get<std::string>();
  }
  return {};
}

json EntriesJson(const std::vector<ScoreRow>& rows) {
  json entries = json::array();
  for (const auto& r : rows) {
    entries.push_back({{"name", r.name},
                       {"score", r.score},
                       {"seconds", r.seconds},
                       {"text", r.text},
                       {"date", r.date}});
  }
  return json{{"entries", std::move(entries)}};
}

}  // namespace

std::string FormatIsoUtc(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[40];
  std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(ms % 1000));
  return buffer;
}

BoardApi::BoardApi(ScoreStore& store, std::string writeCode, Clock clock, LogSink log)
    : store_(store),
      writeCode_(std::move(writeCode)),
      clock_(std::move(clock)),
      log_(std::move(log)) {
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

BoardReply BoardApi::Error(int status, std::string_view message) {
  return {status, Dump(json{{"error", message}}), {}};
}

BoardReply BoardApi::Handle(const BoardRequest& request) {
  Target target = SplitTarget(request.target);
  if (houseAds_ != nullptr && HouseAds::Handles(target.path)) return houseAds_->Handle(request);
  if (houseAds_ != nullptr && target.path == "/metrics") {
    return {200, houseAds_->MetricsText(), {}, "text/plain; version=0.0.4"};
  }
  auto board = MatchScoresPath(target.path);
  if (!board) return Error(404, "unknown endpoint");
  if (request.method != "GET" && request.method != "POST") {
    BoardReply reply = Error(405, "method not allowed: use GET or POST");
    reply.allow = "GET, POST";
    return reply;
  }
  if (!IsValidBoardName(*board)) {
    return Error(400, "board name must be 1 to 64 characters of A-Z, a-z, 0-9, _ or -");
  }
  auto limit = ParseLimit(target.query);
  if (!limit) return Error(400, "limit must be an integer from 1 to 100");
  if (request.method == "GET") return ListScores(std::string(*board), *limit);
  return AddScore(std::string(*board), *limit, request);
}

BoardReply BoardApi::ListScores(const std::string& board, int limit) {
  std::vector<ScoreRow> rows;
  std::string error;
  if (!store_.Top(board, limit, rows, error)) {
    if (log_) log_("storage: " + error);
    return Error(500, "storage failure");
  }
  return {200, Dump(EntriesJson(rows)), {}};
}

BoardReply BoardApi::AddScore(const std::string& board, int limit, const BoardRequest& request) {
  if (!request.writeCode || !WriteCodeMatches(*request.writeCode, writeCode_)) {
    return Error(401, "missing or wrong X-Write-Code");
  }
  ScoreRow row;
  if (std::string problem = ReadScoreBody(request.body, row); !problem.empty()) {
    return Error(400, problem);
  }
  row.date = FormatIsoUtc(clock_());
  std::string error;
  if (!store_.Submit(board, row, error)) {
    if (log_) log_("storage: " + error);
    return Error(500, "storage failure");
  }
  return ListScores(board, limit);
}

}  // namespace squall
