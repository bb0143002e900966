#include "server/board_api.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/text/strict_number.h"
#include "server/board_json.h"
#include "server/board_page.h"
#include "server/board_query.h"
#include "server/board_validation.h"
#include "server/handoff.h"
#include "server/player_token.h"

namespace squall {
namespace {

using nlohmann::json;

constexpr int kDefaultLimit = 10;
// The error messages spell these limits out as text ("from 1 to 100", "from 0 to 10", "1 to 10
// boards"), so a change here needs the same change there.
constexpr int kMaxLimit = 100;
constexpr int kDefaultAround = 2;
constexpr int kMaxAround = 10;
constexpr int kPageRows = 25;
constexpr std::size_t kMaxBoardsAtOnce = 10;
constexpr std::size_t kTokenBytes = 32;
// Put before a v1 name to form its player key. The colon is no hexadecimal digit, so such a key
// can never equal a v2 player id.
constexpr std::string_view kLegacyPrefix = "name:";
constexpr std::string_view kBearer = "Bearer ";

const std::string kBoardRule = "board name must be 1 to 64 characters of A-Z, a-z, 0-9, _ or -";
const std::string kNameRule =
    "name must be a string of 1 to 24 printable characters after trimming spaces";

// Takes the next segment off a path that starts with '/'; an empty segment ("//", a trailing
// "/") is a segment too, so it never matches a placeholder.
std::string_view NextSegment(std::string_view& rest) {
  // The caller makes sure that `rest` is not empty, since removing a prefix from an empty view is
  // undefined. "/boards/arena" gives "boards" and leaves "/arena"; the next call gives "arena" and
  // leaves nothing.
  rest.remove_prefix(1);
  auto slash = rest.find('/');
  std::string_view segment = rest.substr(0, slash);
  rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  return segment;
}

// Walks pattern and path side by side, so a lookup allocates nothing unless it matches and
// `params` is asked for.
bool Matches(std::string_view pattern, std::string_view path, RouteParams* params) {
  if (path.empty() || path.front() != '/') return false;
  if ((pattern == "/") != (path == "/")) return false;
  // Segments are appended while the walk is still going, so `params` means something only when the
  // result is true.
  if (params) params->clear();
  while (!pattern.empty() && !path.empty()) {
    std::string_view want = NextSegment(pattern);
    std::string_view got = NextSegment(path);
    if (want.starts_with('{')) {
      if (got.empty()) return false;
      if (params) params->push_back(got);
    } else if (want != got) {
      return false;
    }
  }
  // Both must run out together: "/boards/{board}" against "/boards/a/b" still has "/b" left and
  // does not match.
  return pattern.empty() && path.empty();
}

// A count from the query: `fallback` when absent, nullopt when present but not in low..high.
std::optional<int> CountOf(std::string_view query, const char* key, int fallback, int low,
                           int high) {
  auto text = QueryValue(query, key);
  // A key that is there but yields no value is an error to report, not a reason to use the
  // fallback quietly.
  if (!text) return HasQueryKey(query, key) ? std::nullopt : std::optional<int>(fallback);
  auto value = ParseInteger(*text, low, high);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<int> LimitOf(std::string_view query) {
  return CountOf(query, "limit", kDefaultLimit, 1, kMaxLimit);
}

bool IsJsonMediaType(std::string_view type) {
  // Parameters after the semicolon are ignored and case does not matter: "Application/JSON ;
  // charset=utf-8" is cut to "Application/JSON ", loses its trailing space and matches.
  auto semicolon = type.find(';');
  std::string_view media = type.substr(0, semicolon);
  while (!media.empty() && media.back() == ' ') media.remove_suffix(1);
  constexpr std::string_view kJson = "application/json";
  if (media.size() != kJson.size()) return false;
  for (std::size_t i = 0; i < media.size(); ++i) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    if (std::tolower(static_cast<unsigned char>(media[i])) != kJson[i]) return false;
  }
  return true;
}

std::optional<int32_t> AsScoreInt(const json& value) {
  // The range asked for is exactly the non-negative half of int32_t, so the narrowing cast below
  // loses nothing.
  auto v = JsonInteger(value, 0, std::numeric_limits<int32_t>::max());
  return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt;
}

json V1Entry(const ScoreRow& r) {
  return {{"name", r.name},
          {"score", r.score},
          {"seconds", r.seconds},
          {"text", r.text},
          {"date", r.date}};
}

json V2Entry(const ScoreRow& r) {
  return {{"rank", r.rank},       {"player", r.player}, {"name", r.name}, {"score", r.score},
          {"seconds", r.seconds}, {"text", r.text},     {"date", r.date}};
}

json Entries(const std::vector<ScoreRow>& rows, bool v2) {
  json entries = json::array();
  for (const auto& r : rows) entries.push_back(v2 ? V2Entry(r) : V1Entry(r));
  return entries;
}

json NextCursor(const std::vector<ScoreRow>& rows, int limit) {
  // A short page is the last one and gets null. A full page gets a cursor even if nothing follows,
  // because the rows alone cannot tell: a board of exactly 10 rows read with limit 10 still names
  // a next page.
  if (rows.empty() || static_cast<int>(rows.size()) < limit) return nullptr;
  const ScoreRow& last = rows.back();
  return FormatCursor({last.score, last.seq, last.rank});
}

BoardReply Json(int status, const json& body) {
  return {status, DumpJson(body)};
}

}  // namespace

std::string FormatIsoUtc(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Split into whole seconds for the calendar part and a remainder for the fraction: 1500 ms after
  // the epoch gives "1970-01-01T00:00:01.500Z". The fraction is padded to three digits, so times
  // after the epoch sort as text in time order.
  auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[40];
  std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(ms % 1000));
  return buffer;
}

BoardApi::BoardApi(ScoreStore& store, const BoardConfig& config, BoardMetrics& metrics, LogSink log)
    : store_(store),
      config_(config),
      metrics_(metrics),
      log_(std::move(log)),
      clock_(config.clock),
      limiter_(config.writesPerSecond, config.writeBurst),
      cache_(config.cacheFor),
      tops_(store, config.cacheFor) {
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
  // The top in memory first, so that a reply rebuilt after the cache learns of the write holds
  // it.
  store_.OnRecorded([this](const ScoreSubmission& s, const SubmitOutcome& outcome) {
    tops_.Recorded(s.board, s.row, outcome);
    cache_.Invalidate(s.board);
    ranks_.Recorded(s.board, outcome);
  });
  auto param = [](const RouteParams& p, std::size_t i) { return p.at(i); };
  const Route table[] = {
      {"GET", "/healthz", false, [this](auto&, auto&) { return Healthz(); }},
      {"GET", "/metrics", false, [this](auto&, auto&) { return Metrics(); }},
      {"GET", "/", false, [this](auto& r, auto&) { return Page(config_.defaultBoard, r); }},
      {"GET", "/boards/{board}", false,
       [this, param](auto& r, auto& p) { return Page(param(p, 0), r); }},
      {"POST", "/api/v2/players", true, [this](auto& r, auto&) { return Register(r); }},
      {"GET", "/api/v2/scores", false, [this](auto& r, auto&) { return SeveralBoards(r); }},
      {"GET", "/api/v2/boards/{board}/scores", false,
       [this, param](auto& r, auto& p) { return ListV2(param(p, 0), r); }},
      {"POST", "/api/v2/boards/{board}/scores", true, nullptr,
       [this, param](auto& r, auto& p, Later later) {
         return AddV2(param(p, 0), r, std::move(later));
       }},
      {"GET", "/api/v2/boards/{board}/players/{player}", false,
       [this, param](auto& r, auto& p) {
         return PlayerStandingReply(param(p, 0), param(p, 1), r);
       }},
      {"GET", "/api/v1/boards/{board}/scores", false,
       [this, param](auto& r, auto& p) { return ListV1(param(p, 0), r); }},
      {"POST", "/api/v1/boards/{board}/scores", true, nullptr,
       [this, param](auto& r, auto& p, Later later) {
         return AddV1(param(p, 0), r, std::move(later));
       }},
  };
  for (const auto& route : table) routes_.push_back(route);
}

void BoardApi::AddRoute(Route route) {
  // Find takes the first match, so a route added here cannot replace a built-in one with the same
  // method and path. Growing the list may also invalidate pointers that Find gave out, so add
  // routes before requests are served.
  routes_.push_back(std::move(route));
}

const BoardApi::Route* BoardApi::Find(const BoardRequest& request) const {
  std::string_view path = SplitTarget(request.target).path;
  for (const auto& route : routes_) {
    if (route.method == request.method && Matches(route.pattern, path, nullptr)) return &route;
  }
  return nullptr;
}

BoardReply BoardApi::Error(int status, std::string_view message) {
  return Json(status, json{{"error", message}});
}

BoardReply BoardApi::Handle(const BoardRequest& request, const Route* route) {
  Handoff<Resume> rest;
  auto now = Start(request, route, [&rest](Resume r) { rest.Give(std::move(r)); });
  return now ? std::move(*now) : rest.Take()();
}

std::optional<BoardReply> BoardApi::Start(const BoardRequest& request, const Route* route,
                                          Later later) {
  std::string_view path = SplitTarget(request.target).path;
  if (route == nullptr) route = Find(request);
  if (route == nullptr) {
    std::string allow;
    for (const auto& r : routes_) {
      if (Matches(r.pattern, path, nullptr) && allow.find(r.method) == std::string::npos) {
        allow += (allow.empty() ? "" : ", ") + r.method;
      }
    }
    if (allow.empty()) return Error(404, "unknown endpoint");
    BoardReply reply = Error(405, "method not allowed: use " + allow);
    reply.allow = allow;
    return reply;
  }
  if (route->writes) {
    int retryAfter = 0;
    if (!limiter_.Allow(request.peer, retryAfter)) {
      metrics_.CountRateLimited();
      BoardReply reply = Error(429, "too many requests from this address; retry later");
      reply.retryAfter = retryAfter;
      return reply;
    }
    if (!request.contentType || !IsJsonMediaType(*request.contentType)) {
      return Error(415, "Content-Type must be application/json");
    }
  }
  RouteParams params;
  Matches(route->pattern, path, &params);
  // Every board in a path is checked here once, so no handler sees a bad one.
  if (route->pattern.find("{board}") != std::string::npos && !IsValidBoardName(params.at(0))) {
    return Error(400, kBoardRule);
  }
  if (route->submit) return route->submit(request, params, std::move(later));
  return route->handler(request, params);
}

// The detail goes to the log only; the client gets a general message and is told to wait one
// second. Register also uses this when it gets no random bytes.
BoardReply BoardApi::StoreFailure(const std::string& detail) {
  metrics_.CountStoreError();
  if (log_) log_("storage: " + detail);
  BoardReply reply = Error(503, "storage unavailable; retry later");
  reply.retryAfter = 1;
  return reply;
}

int32_t BoardApi::MaxScore(std::string_view board) const {
  auto it = config_.boardMaxScore.find(std::string(board));
  // A board's own limit replaces the general one, whether it is higher or lower.
  return it == config_.boardMaxScore.end() ? config_.maxScore : it->second;
}

BoardReply BoardApi::Healthz() {
  std::string error;
  // Does not go through StoreFailure, so a failed probe is counted but writes no log line and
  // sends no retry time.
  if (!store_.Ping(error)) {
    metrics_.CountStoreError();
    return Json(503, json{{"status", "store unavailable"}});
  }
  return Json(200, json{{"status", "ok"}});
}

BoardReply BoardApi::Metrics() {
  BoardMetrics::Gauges g = gauges_ ? gauges_() : BoardMetrics::Gauges{};
  // Set after the gauges callback has run, so the store's own figure wins over whatever the
  // callback put there.
  g.poolInUse = store_.PoolInUse();
  std::string text = metrics_.Render(g);
  for (const auto& more : moreMetrics_) text += more();
  BoardReply reply{200, std::move(text)};
  reply.contentType = "text/plain; version=0.0.4";
  return reply;
}

BoardReply BoardApi::Register(const BoardRequest& request) {
  json body;
  if (std::string problem = ParseStrictObject(request.body, body); !problem.empty()) {
    return Error(400, problem);
  }
  auto id = body.find("id");
  if (id == body.end() || !id->is_string() || !IsValidPlayerId(id->get<std::string>())) {
    return Error(400, "id must be 32 lowercase hexadecimal digits");
  }
  std::string token = RandomHex(kTokenBytes);
  if (token.empty()) return StoreFailure("no random bytes for a token");
  bool created = false;
  std::string error;
  // Only the token's hash is stored, so the reply to this request is the one place where the token
  // itself appears. A client that loses it cannot ask again: the same id then gets 409.
  if (!store_.AddPlayer(*id, Sha256Hex(token), FormatIsoUtc(clock_()), created, error)) {
    return StoreFailure(error);
  }
  if (!created) return Error(409, "this player id is already registered");
  return Json(201, json{{"id", *id}, {"token", token}});
}

// Reads name, score and the optional fields; with `withPlayer` the player id too. Returns the
// reason the body is refused, or "".
std::string BoardApi::ReadScore(const BoardRequest& request, std::string_view board, ScoreRow& row,
                                bool withPlayer) {
  json doc;
  if (std::string problem = ParseStrictObject(request.body, doc); !problem.empty()) return problem;
  if (withPlayer) {
    auto player = doc.find("player");
    if (player == doc.end() || !player->is_string() ||
        !IsValidPlayerId(player->get<std::string>())) {
      return "player must be a registered id of 32 lowercase hexadecimal digits";
    }
    // Fields are filled in as they pass, so after a refusal the row may be half written and must
    // not be used.
    row.player = *player;
  }
  auto name = doc.find("name");
  if (name == doc.end() || !name->is_string() || !IsValidPlayerName(name->get<std::string>())) {
    return kNameRule;
  }
  row.name = std::string(TrimName(name->get<std::string>()));
  auto score = doc.find("score");
  auto value = score == doc.end() ? std::nullopt : AsScoreInt(*score);
  if (!value) return "score must be an integer from 0 to 2147483647";
  // Checked after the integer range, so the stricter limit of the board gets its own message, with
  // the number in it.
  if (*value > MaxScore(board)) {
    return "score is above what one match can yield on this board (" +
           std::to_string(MaxScore(board)) + ")";
  }
  row.score = *value;
  // An absent optional field keeps the row's default; one that is present but invalid, null
  // included, refuses the whole body.
  if (auto seconds = doc.find("seconds"); seconds != doc.end()) {
    auto s = AsScoreInt(*seconds);
    if (!s) return "seconds must be an integer from 0 to 2147483647";
    row.seconds = *s;
  }
  if (auto text = doc.find("text"); text != doc.end()) {
    if (!text->is_string() || !IsValidShortText(text->get<std::string>())) {
      return "text must be a string of at most 128 characters without control characters";
    }
    row.text = *text;
  }
  return {};
}

bool BoardApi::Authorised(const BoardRequest& request, const std::string& player,
                          BoardReply& refusal) {
  // A write code, when sent, decides alone. The right one is accepted without looking the player
  // up, and a wrong one is refused even if a good bearer token came with it.
  if (request.writeCode) {
    if (WriteCodeMatches(*request.writeCode, config_.writeCode)) return true;
    refusal = Error(401, "wrong X-Write-Code");
    return false;
  }
  if (!request.authorization || !request.authorization->starts_with(kBearer)) {
    refusal = Error(401, "missing Authorization: Bearer <token>");
    return false;
  }
  std::optional<std::string> hash;
  std::string error;
  if (!store_.PlayerTokenHash(player, hash, error)) {
    refusal = StoreFailure(error);
    return false;
  }
  // An unknown player and a wrong token share one message, so the reply does not tell which of the
  // two it was.
  if (!hash || !TokenMatches(request.authorization->substr(kBearer.size()), *hash)) {
    refusal = Error(401, "unknown player or wrong token");
    return false;
  }
  return true;
}

void BoardApi::Record(const std::string& board, ScoreRow row, const std::string& key, Finish finish,
                      Later later) {
  row.date = FormatIsoUtc(clock_());
  ranks_.Submitting();
  store_.SubmitAsync({board, std::move(row), key},
                     [this, finish = std::move(finish), later = std::move(later)](
                         bool ok, const SubmitOutcome& outcome, const std::string& error) {
                       later([this, finish, ok, outcome, error] {
                         return ok ? finish(outcome) : StoreFailure(error);
                       });
                     });
}

// Returns null only when the rows cannot be read, with the reason in `error`; callers turn that
// into a 503. One mutex serves all boards, so a first read of one board can wait for the rebuild
// of another.
ReplyCache::Body BoardApi::CachedTop(const std::string& key, const std::string& board, int limit,
                                     bool v2, std::string& error) {
  bool fresh = false;
  ReplyCache::Body kept = cache_.Lookup(key, fresh);
  if (kept && fresh) return kept;
  // One thread rebuilds a reply after a write; reads meanwhile get the stale one (the rebuild
  // takes a millisecond or two) instead of waiting, or, with none kept, wait and take the new one.
  std::unique_lock building(rebuildMutex_, std::defer_lock);
  if (kept && !building.try_lock()) return kept;
  if (!kept) building.lock();
  // Another thread may have finished this very reply while this one was getting the lock, so look
  // again before reading rows.
  if (auto hit = cache_.Get(key)) return hit;
  // Taken before the rows are read. If a write lands in between, Put still carries the older
  // number, so old rows are not passed off as belonging to the newer state.
  uint64_t generation = cache_.Generation(board);
  std::vector<ScoreRow> rows;
  if (!tops_.Top(board, limit, rows, error)) return nullptr;
  json body{{"entries", Entries(rows, v2)}};
  if (v2) body["next"] = NextCursor(rows, limit);
  auto text = std::make_shared<const std::string>(DumpJson(body));
  cache_.Put(key, board, generation, text);
  return text;
}

BoardReply BoardApi::ListV1(std::string_view board, const BoardRequest& request) {
  auto limit = LimitOf(SplitTarget(request.target).query);
  if (!limit) return Error(400, "limit must be an integer from 1 to 100");
  return TopV1(std::string(board), *limit);
}

BoardReply BoardApi::TopV1(const std::string& board, int limit) {
  std::string error;
  auto body = CachedTop("v1|" + board + "|" + std::to_string(limit), board, limit, false, error);
  if (!body) return StoreFailure(error);
  BoardReply reply;
  reply.sharedBody = std::move(body);
  return reply;
}

std::optional<BoardReply> BoardApi::AddV1(std::string_view board, const BoardRequest& request,
                                          Later later) {
  if (!request.writeCode || !WriteCodeMatches(*request.writeCode, config_.writeCode)) {
    return Error(401, "missing or wrong X-Write-Code");
  }
  auto limit = LimitOf(SplitTarget(request.target).query);
  if (!limit) return Error(400, "limit must be an integer from 1 to 100");
  ScoreRow row;
  if (std::string problem = ReadScore(request, board, row, false); !problem.empty()) {
    return Error(400, problem);
  }
  // Entries written without a player id are keyed by their exact name, as they always were.
  row.player = std::string(kLegacyPrefix) + row.name;
  std::string b(board);
  Record(
      b, std::move(row), {}, [this, b, n = *limit](const SubmitOutcome&) { return TopV1(b, n); },
      std::move(later));
  return std::nullopt;
}

BoardReply BoardApi::ListV2(std::string_view board, const BoardRequest& request) {
  std::string_view query = SplitTarget(request.target).query;
  auto limit = LimitOf(query);
  if (!limit) return Error(400, "limit must be an integer from 1 to 100");
  std::string b(board);
  std::string error;
  auto cursorText = QueryValue(query, "cursor");
  // Only the first page goes through the cache. Pages behind a cursor are read from the store each
  // time.
  if (!cursorText) {
    auto body = CachedTop("v2|" + b + "|" + std::to_string(*limit), b, *limit, true, error);
    if (!body) return StoreFailure(error);
    BoardReply reply;
    reply.sharedBody = std::move(body);
    return reply;
  }
  auto cursor = ParseCursor(*cursorText);
  if (!cursor) return Error(400, "cursor must be one given as \"next\" by an earlier page");
  std::vector<ScoreRow> rows;
  if (!store_.Page(b, *limit, cursor, rows, error)) return StoreFailure(error);
  return Json(200, json{{"entries", Entries(rows, true)}, {"next", NextCursor(rows, *limit)}});
}

std::optional<BoardReply> BoardApi::AddV2(std::string_view board, const BoardRequest& request,
                                          Later later) {
  auto limit = LimitOf(SplitTarget(request.target).query);
  if (!limit) return Error(400, "limit must be an integer from 1 to 100");
  std::string key = request.idempotencyKey.value_or("");
  if (request.idempotencyKey && !IsValidIdempotencyKey(key)) {
    return Error(400, "Idempotency-Key must be 1 to 64 characters of A-Z, a-z, 0-9, _ or -");
  }
  ScoreRow row;
  if (std::string problem = ReadScore(request, board, row, true); !problem.empty()) {
    return Error(400, problem);
  }
  BoardReply refusal;
  if (!Authorised(request, row.player, refusal)) return refusal;
  std::string b(board);
  Record(
      b, row, key,
      [this, b, player = row.player, n = *limit](const SubmitOutcome& outcome) {
        return Recorded(b, player, n, outcome);
      },
      std::move(later));
  return std::nullopt;
}

// The reply to a recorded score: where the player stands now and the board's top.
BoardReply BoardApi::Recorded(const std::string& board, const std::string& player, int limit,
                              const SubmitOutcome& outcome) {
  PlayerStanding standing;
  std::vector<ScoreRow> top;
  std::string error;
  // A fresh score's rank comes from memory; a replayed one is rare enough to ask the store.
  bool known = outcome.duplicate ? store_.Standing(board, player, 0, standing, error)
                                 : ranks_.RankOf(board, outcome.after, standing.entry.rank,
                                                 standing.total, error);
  if (!outcome.duplicate) standing.entry.score = outcome.after.score;
  if (!known || !tops_.Top(board, limit, top, error)) return StoreFailure(error);
  return Json(200, json{{"duplicate", outcome.duplicate},
                        {"player", player},
                        {"rank", standing.entry.rank},
                        {"total", standing.total},
                        {"score", standing.entry.score},
                        {"entries", Entries(top, true)}});
}

BoardReply BoardApi::PlayerStandingReply(std::string_view board, std::string_view player,
                                         const BoardRequest& request) {
  // Keys of v1 entries are accepted as well, so "name:Ann" finds the entry that v1 wrote for Ann.
  if (!IsValidPlayerId(player) && !player.starts_with(kLegacyPrefix)) {
    return Error(400, "player must be an id of 32 lowercase hexadecimal digits");
  }
  auto around = CountOf(SplitTarget(request.target).query, "around", kDefaultAround, 0, kMaxAround);
  if (!around) return Error(400, "around must be an integer from 0 to 10");
  PlayerStanding standing;
  std::string error;
  if (!store_.Standing(std::string(board), std::string(player), *around, standing, error)) {
    return StoreFailure(error);
  }
  if (!standing.found) return Error(404, "no entry for this player on this board");
  return Json(200, json{{"player", player},
                        {"rank", standing.entry.rank},
                        {"total", standing.total},
                        {"score", standing.entry.score},
                        {"entries", Entries(standing.around, true)}});
}

BoardReply BoardApi::SeveralBoards(const BoardRequest& request) {
  std::string_view query = SplitTarget(request.target).query;
  auto limit = LimitOf(query);
  if (!limit) return Error(400, "limit must be an integer from 1 to 100");
  auto list = QueryValue(query, "boards");
  if (!list || list->empty()) return Error(400, "boards must name 1 to 10 boards, comma-separated");
  std::vector<std::string> names;
  // "a,b" gives "a" and "b". "a,,b" gives an empty name, which the board rule refuses, while a
  // comma at the very end adds nothing. A repeated name counts towards the ten and is read twice
  // but appears once in the reply.
  for (std::string_view rest = *list; !rest.empty();) {
    auto comma = rest.find(',');
    names.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  if (names.size() > kMaxBoardsAtOnce) {
    return Error(400, "boards must name 1 to 10 boards, comma-separated");
  }
  json boards = json::object();
  for (const auto& name : names) {
    // Handle checks only boards in the path, so names from the query are checked here. One bad
    // name or failed read refuses the whole request; there are no partial replies.
    if (!IsValidBoardName(name)) return Error(400, kBoardRule);
    std::vector<ScoreRow> rows;
    std::string error;
    if (!store_.Page(name, *limit, std::nullopt, rows, error)) return StoreFailure(error);
    boards[name] = json{{"entries", Entries(rows, true)}, {"next", NextCursor(rows, *limit)}};
  }
  return Json(200, json{{"boards", std::move(boards)}});
}

BoardReply BoardApi::Page(std::string_view board, const BoardRequest& request) {
  std::string_view query = SplitTarget(request.target).query;
  BoardPageView view;
  view.board = std::string(board);
  std::optional<BoardCursor> cursor;
  if (auto text = QueryValue(query, "cursor")) {
    cursor = ParseCursor(*text);
    if (!cursor) return Error(400, "cursor must be one given by an earlier page");
  }
  // A malformed player is ignored and the page is shown without a standing, whereas a malformed
  // cursor above is refused.
  if (auto player = QueryValue(query, "player"); player && IsValidPlayerId(*player)) {
    view.player = *player;
  }
  std::string error;
  if (!store_.Page(view.board, kPageRows, cursor, view.rows, error)) return StoreFailure(error);
  // As in NextCursor, a full page of 25 rows offers a next one even when it may turn out empty.
  if (static_cast<int>(view.rows.size()) == kPageRows) {
    const ScoreRow& last = view.rows.back();
    view.nextCursor = FormatCursor({last.score, last.seq, last.rank});
  }
  if (!view.player.empty()) {
    PlayerStanding standing;
    // Asks for no neighbours, since the page uses only the rank and the total. A player without an
    // entry is no error; the page just leaves the standing out.
    if (!store_.Standing(view.board, view.player, 0, standing, error)) return StoreFailure(error);
    if (standing.found) {
      view.playerRank = standing.entry.rank;
      view.total = standing.total;
    }
  }
  BoardReply reply{200, RenderBoardPage(view)};
  reply.contentType = "text/html; charset=utf-8";
  return reply;
}

}  // namespace squall
