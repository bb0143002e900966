/*
 * Sends HTTP requests to a running board server and checks the statuses, JSON bodies, headers, log
 * lines and web page that come back. The fixture runs its tests once per store engine and skips an
 * engine for which no fresh store can be had. SetUp obtains the store and starts a server. A test
 * that needs other limits calls StartBoard again, which replaces the server but keeps the store,
 * so scores carry over. The servers started this way read the fixture's clock, which tests set or
 * advance to control dates. One test outside the fixture covers a start that fails.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <set>
#include <thread>

#include "tests/server/board_harness.h"

namespace squall {
namespace {

using nlohmann::json;
using testing::Call;
using testing::HttpConnection;
using testing::HttpResult;
using testing::ManualClock;
using testing::RunningBoard;
using testing::TempDir;

constexpr const char* kScores = "/api/v1/boards/arena/scores";
constexpr const char* kScoresV2 = "/api/v2/boards/arena/scores";
const HttpConnection::Headers kCode = {{"X-Write-Code", "squall-local"}};

// The same tests run against each store engine.
class BoardServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  // An empty store name means that the engine cannot be used here. GTEST_SKIP leaves SetUp at that
  // point and the test body is not run, so no test meets a null board_.
  void SetUp() override {
    std::string why;
    store_ = testing::FreshStore(GetParam(), dir_, why);
    if (store_.empty()) GTEST_SKIP() << why;
    StartBoard();
  }

  // Writes are not rate-limited and scores not capped unless a test says so.
  static BoardConfig Relaxed() {
    // 2147483647 is the largest signed 32-bit value. The ranking test posts exactly that score,
    // and the error cases expect one more to be refused.
    BoardConfig config;
    config.writesPerSecond = 1e9;
    config.writeBurst = 1e9;
    config.maxScore = 2147483647;
    return config;
  }

  // Replaces the running server, if there is one. The store and the clock in config are
  // overwritten, so a caller's own values for them have no effect.
  void StartBoard(BoardConfig config = Relaxed()) {
    // Needed for a real restart: assigning the new server alone would build it while the old one
    // still existed, and the two would overlap on one store.
    board_.reset();
    config.store = store_;
    config.clock = [this] { return clock_.Now(); };
    board_ = std::make_unique<RunningBoard>(std::move(config));
    ASSERT_TRUE(board_->Started()) << board_->Error();
  }

  HttpResult Post(const json& body, const std::string& target = kScores) {
    return Call(board_->Port(), "POST", target, body.dump(), kCode);
  }

  HttpResult Get(const std::string& target = kScores) {
    return Call(board_->Port(), "GET", target);
  }

  struct Player {
    std::string id, token;
  };
  // The id is random, so players do not collide. The token from the reply is what PostAs later
  // sends to prove that it may write for this id.
  Player Register() {
    std::string id = RandomHex(16);
    HttpResult r = Call(board_->Port(), "POST", "/api/v2/players", json{{"id", id}}.dump());
    EXPECT_EQ(r.status, 201) << r.body;
    return {id, r.Json().value("token", "")};
  }
  HttpResult PostAs(const Player& p, const std::string& name, int score,
                    const std::string& key = {}) {
    HttpConnection::Headers h = {{"Authorization", "Bearer " + p.token}};
    // Without a key the header is left out altogether, since an empty header value would be a
    // different request.
    if (!key.empty()) h["Idempotency-Key"] = key;
    return Call(board_->Port(), "POST", kScoresV2,
                json{{"player", p.id}, {"name", name}, {"score", score}}.dump(), h);
  }

  // The board as (name, score) pairs, in served order.
  std::vector<std::pair<std::string, int>> Ranking(const HttpResult& reply) {
    std::vector<std::pair<std::string, int>> out;
    json body = reply.Json();
    // at() throws when the reply has no entries, so an error reply fails the test instead of
    // passing for an empty board.
    for (const auto& e : body.at("entries")) out.emplace_back(e["name"], e["score"]);
    return out;
  }

  // Members are destroyed in reverse order, so board_ goes first, while the clock it reads through
  // a captured this and the directory given to its store still exist.
  TempDir dir_;
  std::string store_;
  ManualClock clock_;
  std::unique_ptr<RunningBoard> board_;
};

using Ranked = std::vector<std::pair<std::string, int>>;

TEST_P(BoardServerTest, PostAnswersWithTheBoardAndGetReadsItBack) {
  clock_.Set(1'714'566'896'789);  // 2024-05-01T12:34:56.789Z
  HttpResult posted = Post({{"name", "Ann"}, {"score", 12}, {"seconds", 95}, {"text", "gg"}});
  ASSERT_EQ(posted.status, 200) << posted.body;
  // The JSON library reads a brace list of pairs that start with a string as an object. The extra
  // braces around the entry are what make entries an array of one.
  json expected = {{"entries",
                    {{{"name", "Ann"},
                      {"score", 12},
                      {"seconds", 95},
                      {"text", "gg"},
                      {"date", "2024-05-01T12:34:56.789Z"}}}}};
  EXPECT_EQ(posted.Json(), expected);
  EXPECT_EQ(Get().Json(), expected);
  // A board nobody has written to reads as an empty list, and it must not show what was posted to
  // arena.
  EXPECT_EQ(Get("/api/v1/boards/other/scores").Json(), json({{"entries", json::array()}}));
}

TEST_P(BoardServerTest, RanksByScoreThenByWhoReachedItFirst) {
  Post({{"name", "first-tie"}, {"score", 5}});
  clock_.Advance(std::chrono::seconds(-10));  // the clock going back must not reorder ties
  Post({{"name", "second-tie"}, {"score", 5}});
  Post({{"name", "third-tie"}, {"score", 5}});
  Post({{"name", "low"}, {"score", 0}});
  Post({{"name", "top"}, {"score", 2'147'483'647}});
  // The second and third tie were posted with the clock ten seconds behind the first, yet they
  // stay below it. The order of arrival decides, not the date.
  EXPECT_EQ(Ranking(Get()), (Ranked{{"top", 2'147'483'647},
                                    {"first-tie", 5},
                                    {"second-tie", 5},
                                    {"third-tie", 5},
                                    {"low", 0}}));
}

TEST_P(BoardServerTest, KeepsEachPlayersBestWithItsDetails) {
  Post({{"name", "Ann"}, {"score", 50}, {"seconds", 7}, {"text", "best"}});
  std::string bestDate = Get().Json()["entries"][0]["date"];
  clock_.Advance(std::chrono::minutes(1));
  // 30 tries a lower score and 50 an equal one. The clock has moved on by a minute, so an entry
  // written anew would show a different date.
  for (int score : {30, 50}) {
    HttpResult lower = Post({{"name", "Ann"}, {"score", score}, {"seconds", 1}, {"text", "worse"}});
    ASSERT_EQ(lower.status, 200);
    json entry = lower.Json()["entries"][0];
    EXPECT_EQ(entry["score"], 50) << score;
    EXPECT_EQ(entry["seconds"], 7) << score;
    EXPECT_EQ(entry["text"], "best") << score;
    EXPECT_EQ(entry["date"], bestDate) << "an equal score must not move the date";
  }
  json raised = Post({{"name", "Ann"}, {"score", 70}}).Json()["entries"];
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0]["score"], 70);
  // A better score replaces the whole entry and not the number alone: this post sent no text, so
  // the old "best" must be gone.
  EXPECT_EQ(raised[0]["text"], "");
  EXPECT_NE(raised[0]["date"], bestDate);
}

TEST_P(BoardServerTest, LimitCutsBothGetAndPostReplies) {
  for (int i = 0; i < 12; ++i) Post({{"name", "p" + std::to_string(i)}, {"score", i}});
  // Twelve entries are stored, but a request without a limit gets ten.
  EXPECT_EQ(Get().Json()["entries"].size(), 10u);
  EXPECT_EQ(Ranking(Get(std::string(kScores) + "?limit=2")), (Ranked{{"p11", 11}, {"p10", 10}}));
  EXPECT_EQ(Post({{"name", "q"}, {"score", 0}}, std::string(kScores) + "?limit=3")
                .Json()["entries"]
                .size(),
            3u);
  // With q there are 13 entries, fewer than the 100 asked for. The unknown parameter x is ignored,
  // and limit is found although it does not come first.
  EXPECT_EQ(Get(std::string(kScores) + "?x=1&limit=100").Json()["entries"].size(), 13u);
}

TEST_P(BoardServerTest, NamesWithSqlMetacharactersAreStoredVerbatim) {
  const std::string names[] = {"Bob'); DROP TABLE x;--", "\"; SELECT * FROM entries",
                               "%_\\' OR '1'='1", "Ураган 🌪"};
  // Four names stay below the default of ten entries, so a single read returns them all.
  for (const auto& name : names) ASSERT_EQ(Post({{"name", name}, {"score", 1}}).status, 200);
  std::set<std::string> stored;
  json board = Get().Json();
  for (const auto& e : board["entries"]) stored.insert(e["name"]);
  EXPECT_EQ(stored, std::set<std::string>(std::begin(names), std::end(names)));
}

TEST_P(BoardServerTest, HostileRequestsGetAClearErrorAndChangeNothing) {
  // One row holds a request, the status it must get and a piece of text that the JSON error must
  // contain.
  struct Case {
    const char* label;
    std::string method;
    std::string target;
    std::string body;
    HttpConnection::Headers headers;
    int status;
    std::string errorHas;
  };
  // A valid body, so that a row using it is refused for the reason in its label and not for its
  // JSON.
  const std::string ok = R"({"name": "Ann", "score": 1})";
  const std::string scores = kScores;
  Player p = Register();
  const HttpConnection::Headers bearer = {{"Authorization", "Bearer " + p.token}};
  const std::string v2ok = json{{"player", p.id}, {"name", "Ann"}, {"score", 1}}.dump();
  // Where there is a bound, the row goes just past it: 101 for limit, 25 characters for a name of
  // 1 to 24, 2147483648 for a score. The NUL row passes its length of 8 by hand, because a string
  // built from the bare literal would end at the NUL and add nothing.
  const Case cases[] = {
      {"unknown path", "GET", "/api/v1/boards", "", {}, 404, "unknown endpoint"},
      {"trailing segment", "GET", scores + "/x", "", {}, 404, "unknown endpoint"},
      {"empty board", "GET", "/api/v1/boards//scores", "", {}, 404, "unknown endpoint"},
      {"wrong method", "DELETE", scores, "", {}, 405, "GET, POST"},
      {"bad board", "GET", "/api/v1/boards/a.b/scores", "", {}, 400, "board name"},
      {"long board",
       "GET",
       "/api/v1/boards/" + std::string(65, 'a') + "/scores",
       "",
       {},
       400,
       "board name"},
      {"limit 0", "GET", scores + "?limit=0", "", {}, 400, "limit"},
      {"limit 101", "GET", scores + "?limit=101", "", {}, 400, "limit"},
      {"limit text", "GET", scores + "?limit=ten", "", {}, 400, "limit"},
      {"limit empty", "GET", scores + "?limit=", "", {}, 400, "limit"},
      {"limit badly encoded", "GET", scores + "?limit=%zz", "", {}, 400, "limit"},
      {"bad cursor", "GET", std::string(kScoresV2) + "?cursor=1.x.2", "", {}, 400, "cursor"},
      {"no code", "POST", scores, ok, {}, 401, "X-Write-Code"},
      {"wrong code", "POST", scores, ok, {{"X-Write-Code", "guess"}}, 401, "X-Write-Code"},
      {"code prefix", "POST", scores, ok, {{"X-Write-Code", "squall"}}, 401, "X-Write-Code"},
      {"no content type",
       "POST",
       scores,
       ok,
       {{"X-Write-Code", "squall-local"}, {"Content-Type", HttpConnection::kOmit}},
       415,
       "Content-Type"},
      {"form content type",
       "POST",
       scores,
       ok,
       {{"X-Write-Code", "squall-local"}, {"Content-Type", "application/x-www-form-urlencoded"}},
       415,
       "Content-Type"},
      {"not json", "POST", scores, "{name: Ann}", kCode, 400, "not valid JSON"},
      {"empty body", "POST", scores, "", kCode, 400, "not valid JSON"},
      {"NUL then garbage", "POST", scores, ok + std::string("\0garbage", 8), kCode, 400, "NUL"},
      {"garbage after JSON", "POST", scores, ok + "garbage", kCode, 400, "not valid JSON"},
      {"duplicate key", "POST", scores, R"({"name": "Ann", "score": 1, "score": 9})", kCode, 400,
       "repeats a key"},
      {"nested duplicate", "POST", scores, R"({"name": "A", "score": 1, "x": {"a": 1, "a": 2}})",
       kCode, 400, "repeats a key"},
      {"array", "POST", scores, "[1]", kCode, 400, "JSON object"},
      {"no name", "POST", scores, R"({"score": 1})", kCode, 400, "name"},
      {"empty name", "POST", scores, R"({"name": "", "score": 1})", kCode, 400, "name"},
      {"spaces only", "POST", scores, R"({"name": "   ", "score": 1})", kCode, 400, "name"},
      {"25 characters", "POST", scores, json{{"name", std::string(25, 'n')}, {"score", 1}}.dump(),
       kCode, 400, "1 to 24"},
      {"control in name", "POST", scores, R"({"name": "a\u0007", "score": 1})", kCode, 400, "name"},
      {"name number", "POST", scores, R"({"name": 5, "score": 1})", kCode, 400, "name"},
      {"invalid utf-8", "POST", scores, "{\"name\": \"\xC0\xAF\", \"score\": 1}", kCode, 400,
       "JSON"},
      {"no score", "POST", scores, R"({"name": "Ann"})", kCode, 400, "score"},
      {"score text", "POST", scores, R"({"name": "Ann", "score": "1"})", kCode, 400, "score"},
      {"score fraction", "POST", scores, R"({"name": "Ann", "score": 1.5})", kCode, 400, "score"},
      {"negative score", "POST", scores, R"({"name": "Ann", "score": -1})", kCode, 400, "0 to"},
      {"score too big", "POST", scores, R"({"name": "Ann", "score": 2147483648})", kCode, 400,
       "score"},
      {"negative seconds", "POST", scores, R"({"name": "A", "score": 1, "seconds": -1})", kCode,
       400, "seconds"},
      {"text number", "POST", scores, R"({"name": "A", "score": 1, "text": 3})", kCode, 400,
       "text"},
      {"body over 4 KiB", "POST", scores, std::string(4097, ' ') + ok, kCode, 413, "larger"},
      {"URL over 2 KiB", "GET", scores + "?pad=" + std::string(2100, 'x'), "", {}, 414, "longer"},
      {"headers over 8 KiB",
       "GET",
       scores,
       "",
       {{"X-Pad", std::string(9000, 'x')}},
       431,
       "too large"},
      {"v2 no token", "POST", kScoresV2, v2ok, {}, 401, "Bearer"},
      {"v2 wrong token",
       "POST",
       kScoresV2,
       v2ok,
       {{"Authorization", "Bearer " + RandomHex(32)}},
       401,
       "wrong token"},
      {"v2 unknown player", "POST", kScoresV2,
       json{{"player", RandomHex(16)}, {"name", "A"}, {"score", 1}}.dump(), bearer, 401,
       "unknown player"},
      {"v2 bad player id", "POST", kScoresV2,
       json{{"player", "../../etc"}, {"name", "A"}, {"score", 1}}.dump(), bearer, 400, "player"},
      {"v2 bad idempotency key",
       "POST",
       kScoresV2,
       v2ok,
       {{"Authorization", "Bearer " + p.token}, {"Idempotency-Key", "a b"}},
       400,
       "Idempotency-Key"},
      {"register twice",
       "POST",
       "/api/v2/players",
       json{{"id", p.id}}.dump(),
       {},
       409,
       "already registered"},
      {"register bad id", "POST", "/api/v2/players", R"({"id": "ABC"})", {}, 400, "id"},
  };
  // The rows share one server and one player. As each request must be refused, no row may leave
  // anything behind that changes the outcome of the next.
  for (const auto& c : cases) {
    HttpResult r = Call(board_->Port(), c.method, c.target, c.body, c.headers);
    EXPECT_EQ(r.status, c.status) << c.label << ": " << r.body << r.error;
    json body = r.Json();
    // This has to be an ASSERT: the next check reads error as a string and would throw if it were
    // anything else.
    ASSERT_TRUE(body.is_object() && body["error"].is_string()) << c.label << ": " << r.body;
    EXPECT_NE(body["error"].get<std::string>().find(c.errorHas), std::string::npos)
        << c.label << ": " << body;
    // HTTP requires a 405 reply to name the permitted methods in its Allow header.
    if (c.status == 405) {
      EXPECT_EQ(r.allow, "GET, POST") << c.label;
    }
  }
  EXPECT_EQ(Get().Json()["entries"].size(), 0u) << "no rejected request may store a score";
  EXPECT_EQ(Get(kScoresV2).Json()["entries"].size(), 0u);
}

// The game's page, served from its own origin, may call the API once the operator allows that
// origin; any other origin, and every origin by default, gets no permission.
TEST_P(BoardServerTest, OnlyTheAllowedOriginMayCallFromABrowser) {
  const std::string game = "https://play.example.com";
  struct Case {
    std::string allowed, origin, method;
    int status;
    std::string allowOrigin;
  };
  // A GET from a foreign origin still gets its 200; the browser withholds the reply from the page
  // because the permission header is absent. A preflight that is not allowed ends as an ordinary
  // 405 for OPTIONS.
  const Case cases[] = {
      {game, game, "OPTIONS", 204, game},
      {game, game, "GET", 200, game},
      {game, "https://other.example.com", "OPTIONS", 405, ""},
      {game, "https://other.example.com", "GET", 200, ""},
      {"", game, "OPTIONS", 405, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " from " + c.origin + " allowing '" + c.allowed + "'");
    BoardConfig config = Relaxed();
    config.allowOrigin = c.allowed;
    // The allowed origin is part of the configuration, so each row needs a server of its own.
    StartBoard(config);
    HttpResult reply = Call(board_->Port(), c.method, kScores, "",
                            {{"Origin", c.origin}, {"Access-Control-Request-Method", "POST"}});
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_EQ(reply.allowOrigin, c.allowOrigin);
  }
}

TEST_P(BoardServerTest, AHttp11RequestWithoutHostIsRefused) {
  HttpConnection connection(board_->Port());
  // Written by hand so that no Host line goes out, which HTTP/1.1 requires in each request.
  connection.SendRaw("GET /api/v1/boards/arena/scores HTTP/1.1\r\n\r\n");
  HttpResult reply = connection.ReadReply();
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(reply.body.find("Host"), std::string::npos) << reply.body;
}

TEST_P(BoardServerTest, AScoreAboveWhatOneMatchCanYieldIsRefused) {
  BoardConfig config = Relaxed();
  config.maxScore = 1000;
  // A board's own maximum takes the place of the general one: arena accepts 50 and refuses 51,
  // while the board named other falls back to 1000.
  config.boardMaxScore["arena"] = 50;
  StartBoard(config);
  EXPECT_EQ(Post({{"name", "A"}, {"score", 50}}).status, 200);
  HttpResult over = Post({{"name", "B"}, {"score", 51}});
  EXPECT_EQ(over.status, 400);
  EXPECT_NE(over.body.find("one match"), std::string::npos) << over.body;
  EXPECT_EQ(Post({{"name", "C"}, {"score", 1000}}, "/api/v1/boards/other/scores").status, 200);
  EXPECT_EQ(Post({{"name", "D"}, {"score", 1001}}, "/api/v1/boards/other/scores").status, 400);
}

TEST_P(BoardServerTest, WritesBeyondTheBurstGet429WithRetryAfter) {
  BoardConfig config = Relaxed();
  // At 0.01 writes a second a new write is earned only after 100 s. The burst of three is
  // therefore not refilled while the test runs, and the fourth post is refused.
  config.writesPerSecond = 0.01;
  config.writeBurst = 3;
  StartBoard(config);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Post({{"name", "p" + std::to_string(i)}, {"score", i}}).status, 200) << i;
  }
  HttpResult limited = Post({{"name", "late"}, {"score", 9}});
  EXPECT_EQ(limited.status, 429);
  // atoi gives 0 for an absent or unreadable value, so this also requires the header to be there.
  EXPECT_GE(std::atoi(limited.retryAfter.c_str()), 1) << limited.retryAfter;
  EXPECT_EQ(Get().status, 200) << "reads are not limited";
  EXPECT_EQ(Get().Json()["entries"].size(), 3u);
}

TEST_P(BoardServerTest, PlayersKeepOneEntryPerBoardUnderTheirId) {
  Player ann = Register();
  Player bob = Register();
  ASSERT_EQ(PostAs(ann, "Ann", 10).status, 200);
  ASSERT_EQ(PostAs(bob, "Bob", 10).status, 200);  // reached 10 after Ann: ranks below her
  // The score of 3 is lower, so only the name changes. Annie keeps the 10 and the moment she
  // reached it, and so stays ahead of Bob, who has 10 as well.
  HttpResult renamed = PostAs(ann, "  Annie  ", 3);
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  json reply = renamed.Json();
  EXPECT_EQ(reply["rank"], 1);
  EXPECT_EQ(reply["total"], 2);
  EXPECT_EQ(reply["score"], 10) << "a lower score keeps the best";
  EXPECT_EQ(Ranking(Get(kScoresV2)), (Ranked{{"Annie", 10}, {"Bob", 10}}))
      << "renaming keeps the entry; the name is trimmed";
  ASSERT_EQ(PostAs(bob, "Bob", 11).status, 200);
  EXPECT_EQ(Ranking(Get(kScoresV2)), (Ranked{{"Bob", 11}, {"Annie", 10}}));
  json entry = Get(kScoresV2).Json()["entries"][0];
  EXPECT_EQ(entry["player"], bob.id);
  EXPECT_EQ(entry["rank"], 1);
}

// The rank an add answers with follows the store, not only this replica's own writes.
TEST_P(BoardServerTest, AnAddsRankCountsWhatAnotherReplicaWrote) {
  Player ann = Register();
  Player bob = Register();
  Player cat = Register();
  ASSERT_EQ(PostAs(ann, "Ann", 10).Json()["rank"], 1);
  BoardConfig other = Relaxed();
  // The second server shares nothing with the first but the store, so what it writes can reach the
  // first one only that way.
  other.store = store_;
  RunningBoard replica(other);
  ASSERT_TRUE(replica.Started()) << replica.Error();
  HttpResult elsewhere = Call(replica.Port(), "POST", kScoresV2,
                              json{{"player", bob.id}, {"name", "Bob"}, {"score", 50}}.dump(),
                              {{"Authorization", "Bearer " + bob.token}});
  ASSERT_EQ(elsewhere.status, 200) << elsewhere.body;
  // The first server gets a little over a second to notice Bob's 50: a rank may lag for a moment
  // but must not stay wrong.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // Bob has 50, Cat 20 and Ann 10, so Cat comes second of three. Ann's 30 then passes Cat but not
  // Bob, which makes her second too.
  json reply = PostAs(cat, "Cat", 20).Json();
  EXPECT_EQ(reply["rank"], 2) << reply.dump();
  EXPECT_EQ(reply["total"], 3) << reply.dump();
  json again = PostAs(ann, "Ann", 30).Json();
  EXPECT_EQ(again["rank"], 2) << again.dump();
  EXPECT_EQ(again["total"], 3) << again.dump();
}

TEST_P(BoardServerTest, AResultSentTwiceWithOneKeyCountsOnce) {
  Player ann = Register();
  ASSERT_EQ(PostAs(ann, "Ann", 5, "match-1").Json()["duplicate"], false);
  HttpResult again = PostAs(ann, "Ann", 5, "match-1");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.Json()["duplicate"], true);
  // Even a different body under a used key changes nothing: the key stands for one result.
  EXPECT_EQ(PostAs(ann, "Ann", 9, "match-1").Json()["score"], 5);
  // The same 9 counts under a new key, which shows that the used key, and not the score, held it
  // back before.
  EXPECT_EQ(PostAs(ann, "Ann", 9, "match-2").Json()["score"], 9);
}

// Scores sent at the same moment are committed together, in one group: within it a key still
// counts once and a player still keeps the best score.
TEST_P(BoardServerTest, ScoresSentAtOnceCountAsIfSentOneByOne) {
  Player ann = Register(), bob = Register();
  // Holds the posts back until all 24 tasks exist, so that they reach the server as close together
  // as possible. std::launch::async matters too: deferred tasks would run one after another at
  // get().
  std::atomic<bool> go{false};
  std::vector<std::future<HttpResult>> replies;
  for (int i = 0; i < 24; ++i) {
    replies.push_back(std::async(std::launch::async, [&, i] {
      while (!go) std::this_thread::yield();
      // Ann sends one result twelve times under one key; Bob sends twelve results.
      return i % 2 == 0 ? PostAs(ann, "Ann", 100 + i, "match-1") : PostAs(bob, "Bob", i);
    }));
  }
  go = true;
  // Which of Ann's twelve posts is taken first is open, so the test learns her score from the one
  // reply not marked as a duplicate and then looks for it on the board.
  int fresh = 0, annScore = -1;
  for (int i = 0; i < 24; ++i) {
    HttpResult r = replies[static_cast<std::size_t>(i)].get();
    ASSERT_EQ(r.status, 200) << r.body;
    if (i % 2 == 0 && r.Json()["duplicate"] == false) {
      ++fresh;
      annScore = 100 + i;
    }
  }
  EXPECT_EQ(fresh, 1) << "one key, one result";
  // Bob's scores are the odd numbers from 1 to 23, so 23 is his best. The posts went through v2
  // and are read through v1: both serve the same board.
  EXPECT_EQ(Ranking(Get()), (Ranked{{"Ann", annScore}, {"Bob", 23}}));
}

TEST_P(BoardServerTest, TheOperatorCodeMayPostForAnyPlayer) {
  std::string id = RandomHex(16);
  // The id has not been registered and no token is sent. The code alone permits the write, and the
  // entry is filed under the id given.
  HttpResult r = Call(board_->Port(), "POST", kScoresV2,
                      json{{"player", id}, {"name", "Op"}, {"score", 4}}.dump(), kCode);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(Get(kScoresV2).Json()["entries"][0]["player"], id);
}

TEST_P(BoardServerTest, CursorPagesVisitEveryEntryOnceInRankOrder) {
  // The scores 0 to 6 repeat, so page ends fall inside ties. The 6s, 5s and 4s take nine places,
  // and a page of ten ends after the first of three 3s. A cursor made of the score alone would
  // skip or repeat the other two.
  for (int i = 0; i < 23; ++i) Post({{"name", "p" + std::to_string(i)}, {"score", i % 7}});
  std::vector<std::pair<std::string, int>> seen;
  std::vector<int> ranks;
  std::string target = std::string(kScoresV2) + "?limit=10";
  // Three pages hold 23 entries; the bound of five ends the loop even if next never becomes null.
  for (int page = 0; page < 5; ++page) {
    json body = Get(target).Json();
    for (const auto& e : body["entries"]) {
      seen.emplace_back(e["name"], e["score"]);
      ranks.push_back(e["rank"]);
    }
    if (body["next"].is_null()) break;
    // Entries written meanwhile must not shift the next page: a keyset cursor, not an offset.
    if (page == 0) Post({{"name", "late-top"}, {"score", 100}});
    target = std::string(kScoresV2) + "?limit=10&cursor=" + body["next"].get<std::string>();
  }
  // It is 23 and not 24: late-top ranks above the first page, which had already been read, so no
  // later page shows it.
  ASSERT_EQ(seen.size(), 23u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    names.insert(seen[i].first);
    // The second page begins at 11 although late-top has by then moved those entries down a place.
    // Numbering goes on from the page before.
    EXPECT_EQ(ranks[i], static_cast<int>(i) + 1);
    if (i > 0) {
      EXPECT_LE(seen[i].second, seen[i - 1].second);
    }
  }
  EXPECT_EQ(names.size(), 23u);
}

TEST_P(BoardServerTest, APlayersRankComesWithItsNeighbours) {
  std::vector<Player> players;
  for (int i = 0; i < 6; ++i) {
    players.push_back(Register());
    ASSERT_EQ(PostAs(players.back(), "p" + std::to_string(i), 10 * i).status, 200);
  }
  HttpResult r =
      Get("/api/v2/boards/arena/players/" + players[2].id + "?around=1");  // score 20: rank 4
  ASSERT_EQ(r.status, 200) << r.body;
  json body = r.Json();
  EXPECT_EQ(body["rank"], 4);
  EXPECT_EQ(body["total"], 6);
  EXPECT_EQ(Ranking(r), (Ranked{{"p3", 30}, {"p2", 20}, {"p1", 10}}));
  EXPECT_EQ(body["entries"][0]["rank"], 3);
  EXPECT_EQ(Get("/api/v2/boards/arena/players/" + RandomHex(16)).status, 404);
  // The top player and the three below make four. Places missing above are not filled with more
  // entries from below.
  EXPECT_EQ(
      Get("/api/v2/boards/arena/players/" + players[5].id + "?around=3").Json()["entries"].size(),
      4u)
      << "the top player has no one above";
}

TEST_P(BoardServerTest, SeveralBoardsAreReadAtOnce) {
  Post({{"name", "A"}, {"score", 1}}, "/api/v1/boards/one/scores");
  Post({{"name", "B"}, {"score", 2}}, "/api/v1/boards/two/scores");
  // One comma is encoded as %2C and the other is plain, so the value has to be decoded before it
  // is split into board names.
  json body = Get("/api/v2/scores?boards=one%2Ctwo,three&limit=5").Json();
  EXPECT_EQ(body["boards"]["one"]["entries"][0]["name"], "A");
  EXPECT_EQ(body["boards"]["two"]["entries"][0]["name"], "B");
  EXPECT_TRUE(body["boards"]["three"]["entries"].empty());
  // Eleven boards, a to k, are too many for one request. In the next one a single bad name refuses
  // the whole list, although ok is a valid board.
  EXPECT_EQ(Get("/api/v2/scores?boards=a,b,c,d,e,f,g,h,i,j,k").status, 400);
  EXPECT_EQ(Get("/api/v2/scores?boards=ok,bad.name").status, 400);
}

TEST_P(BoardServerTest, HealthAndMetricsReportTheService) {
  HttpResult health = Get("/healthz");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.Json()["status"], "ok");
  // The counters below are compared exactly: this one read gives the 1 for the v1 route, and the
  // unknown path is counted under route "-". One more call to either would break the check.
  Get();
  Get("/nowhere");
  HttpResult metrics = Get("/metrics");
  ASSERT_EQ(metrics.status, 200);
  EXPECT_NE(metrics.contentType.find("text/plain"), std::string::npos);
  for (const char* line :
       {"squall_board_requests_total{route=\"/api/v1/boards/{board}/scores\",status=\"200\"} 1",
        "squall_board_requests_total{route=\"-\",status=\"404\"} 1",
        "squall_board_request_seconds_bucket{le=\"+Inf\"}", "squall_board_store_errors_total 0",
        "squall_board_store_pool_in_use", "squall_board_connections"}) {
    EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
  }
}

TEST_P(BoardServerTest, ABodyOfExactlyTheLimitIsAccepted) {
  std::string body = R"({"name": "Ann", "score": 1})";
  // Spaces after the JSON are legal, so padding to 4096 bytes tests the size and nothing else.
  body += std::string(4096 - body.size(), ' ');
  EXPECT_EQ(Call(board_->Port(), "POST", kScores, body, kCode).status, 200);
}

TEST_P(BoardServerTest, MalformedHttpGetsA400AndTheConnectionCloses) {
  HttpConnection connection(board_->Port());
  connection.SendRaw("NOT HTTP AT ALL\r\n\r\n");
  HttpResult reply = connection.ReadReply();
  EXPECT_EQ(reply.status, 400);
  // After bytes that are not HTTP there is no telling where a next request would begin, so the
  // connection cannot be used again.
  EXPECT_TRUE(connection.ClosedByServer());
}

TEST_P(BoardServerTest, ScoresSurviveARestartOnTheSameStore) {
  Post({{"name", "Ann"}, {"score", 40}, {"text", "kept"}});
  json before = Get().Json();
  StartBoard();
  EXPECT_EQ(Get().Json(), before);
  // The restarted server must compare the 10 with the 40 in the store, since it has not received
  // that score itself.
  EXPECT_EQ(Post({{"name", "Ann"}, {"score", 10}}).Json(), before);
}

TEST_P(BoardServerTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  HttpConnection connection(board_->Port());
  for (int i = 1; i <= 3; ++i) {
    HttpResult r = connection.Request(
        "POST", kScores, json{{"name", "p" + std::to_string(i)}, {"score", i}}.dump(), kCode);
    ASSERT_EQ(r.status, 200) << r.error;
    // Reply i must hold i entries, so an answer left over from an earlier request on the
    // connection would be noticed.
    EXPECT_EQ(r.Json()["entries"].size(), static_cast<std::size_t>(i));
  }
  HttpResult closing = connection.Request("GET", kScores, "", {{"Connection", "close"}});
  EXPECT_EQ(closing.status, 200);
  EXPECT_TRUE(connection.ClosedByServer());
}

TEST_P(BoardServerTest, TheAccessLogHasOneLinePerRequestAndNoSecret) {
  Player p = Register();
  PostAs(p, "Ann", 1);
  // The body {} is invalid as well, but the code is checked first, so the log must show 401 and
  // not 400.
  Call(board_->Port(), "POST", kScores, "{}", {{"X-Write-Code", "wrong-code-value"}});
  Get("/nowhere?q=\"x\"");
  std::vector<std::string> access;
  for (const auto& line : board_->LogLines()) {
    EXPECT_EQ(line.find(p.token), std::string::npos) << line;
    EXPECT_EQ(line.find("wrong-code-value"), std::string::npos) << line;
    // The duration differs from run to run, so the line is cut before " ms=" and the rest can be
    // compared exactly.
    if (line.starts_with("access ")) access.push_back(line.substr(0, line.find(" ms=")));
  }
  // Each line names the route pattern next to the real target, or "-" if none matched. The quotes
  // in the last query are logged as question marks, so they cannot end the quoted field early.
  EXPECT_EQ(access, (std::vector<std::string>{
                        "access method=POST target=\"/api/v2/players\" route=\"/api/v2/players\" "
                        "status=201",
                        "access method=POST target=\"/api/v2/boards/arena/scores\" "
                        "route=\"/api/v2/boards/{board}/scores\" status=200",
                        "access method=POST target=\"/api/v1/boards/arena/scores\" "
                        "route=\"/api/v1/boards/{board}/scores\" status=401",
                        "access method=GET target=\"/nowhere?q=?x?\" route=\"-\" status=404"}));
}

TEST_P(BoardServerTest, AClientThatSendsNothingIsDropped) {
  BoardConfig config = Relaxed();
  config.readTimeout = std::chrono::milliseconds(200);
  StartBoard(std::move(config));
  HttpConnection silent(board_->Port());
  ASSERT_TRUE(silent.Connected());
  // Not a byte is sent, so the read timeout of 200 ms is what has to close this connection.
  EXPECT_TRUE(silent.ClosedByServer());
}

TEST_P(BoardServerTest, SlowClientsHoldingEverySlotDoNotShutOutOthers) {
  BoardConfig config = Relaxed();
  // 24 slow clients compete for 8 places, three for each.
  config.maxConnections = 8;
  StartBoard(std::move(config));
  // Each slow client has sent part of a request and then trickles, as slowloris does.
  std::vector<std::unique_ptr<HttpConnection>> slow;
  for (int i = 0; i < 24; ++i) {
    slow.push_back(std::make_unique<HttpConnection>(board_->Port()));
    // The last header has no line end, so the request stays unfinished. Each "a" sent later
    // lengthens its value and keeps the client from looking idle.
    slow.back()->SendRaw("GET /api/v1/boards/arena/scores HTTP/1.1\r\nHost: x\r\nX-a: ");
  }
  int served = 0;
  for (int i = 0; i < 20; ++i) {
    for (auto& s : slow) {
      if (s->Connected()) s->SendRaw("a");  // one that was let go is left alone
    }
    // The slow clients want more places than there are, so a read succeeds only if room is made
    // for it, in each of the 20 rounds.
    served += Get().status == 200 ? 1 : 0;
  }
  EXPECT_EQ(served, 20);
}

TEST_P(BoardServerTest, TheWebPageShowsTheBoardAsEscapedText) {
  Player me = Register();
  Post({{"name", "<img src=x onerror=1>"}, {"score", 9}});
  PostAs(me, "Me & you", 5);
  // The fillers bring the board to 32 entries, more than one page of 25. Their score of 1 leaves
  // the player's 5 in second place, behind the 9.
  for (int i = 0; i < 30; ++i) Post({{"name", "filler" + std::to_string(i)}, {"score", 1}});
  HttpResult page = Get("/boards/arena?player=" + me.id);
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
  // This alone would also pass if the page left the name out, so the next check looks for its
  // escaped form.
  EXPECT_EQ(page.body.find("<img"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;img src=x onerror=1&gt;"), std::string::npos);
  EXPECT_NE(page.body.find("<tr class=\"me\" id=\"me\"><td class=\"n\">2</td><td "
                           "class=\"name\">Me &amp; you</td>"),
            std::string::npos)
      << page.body;
  EXPECT_NE(page.body.find("#2</b> of 32"), std::string::npos);
  auto next = page.body.find("href=\"/boards/arena?cursor=");
  ASSERT_NE(next, std::string::npos) << "25 rows a page: there is a second page";
  EXPECT_EQ(Get("/").body, Get("/boards/arena").body);
  EXPECT_EQ(Get("/boards/no.such").status, 400);
}

TEST(BoardServerStart, FailsWithAReasonWhenTheStoreCannotBeOpened) {
  BoardConfig config;
  config.store = "/nonexistent-dir/for/sure/board.db";
  // Port 0 lets the system choose a free port, so a port in use cannot be what makes the start
  // fail.
  config.port = 0;
  BoardServer server(config);
  std::string error;
  EXPECT_FALSE(server.Start(error));
  EXPECT_NE(error.find("/nonexistent-dir/for/sure/board.db"), std::string::npos) << error;
}

// The engine's name becomes part of the test name, for which gtest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BoardServerTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace squall
