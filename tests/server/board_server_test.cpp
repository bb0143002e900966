#include <gtest/gtest.h>

#include <set>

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
const HttpConnection::Headers kCode = {{"X-Write-Code", "squall-local"}};

class BoardServerTest : public ::testing::Test {
 protected:
  void SetUp() override { StartBoard(); }

  void StartBoard(BoardConfig config = {}) {
    board_.reset();
    config.dbPath = dir_.File("board.db");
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

  // The board as (name, score) pairs, in served order.
  std::vector<std::pair<std::string, int>> Ranking(const HttpResult& reply) {
    std::vector<std::pair<std::string, int>> out;
    json body = reply.Json();
    for (const auto& e : body.at("entries")) out.emplace_back(e["name"], e["score"]);
    return out;
  }

  TempDir dir_;
  ManualClock clock_;
  std::unique_ptr<RunningBoard> board_;
};

using Ranked = std::vector<std::pair<std::string, int>>;

TEST_F(BoardServerTest, PostAnswersWithTheBoardAndGetReadsItBack) {
  clock_.Set(1'714'566'896'789);  // 2024-05-01T12:34:56.789Z
  HttpResult posted = Post({{"name", "Ann"}, {"score", 12}, {"seconds", 95}, {"text", "gg"}});
  ASSERT_EQ(posted.status, 200) << posted.body;
  json expected = {{"entries",
                    {{{"name", "Ann"},
                      {"score", 12},
                      {"seconds", 95},
                      {"text", "gg"},
                      {"date", "2024-05-01T12:34:56.789Z"}}}}};
  EXPECT_EQ(posted.Json(), expected);
  EXPECT_EQ(Get().Json(), expected);
  EXPECT_EQ(Get("/api/v1/boards/other/scores").Json(), json({{"entries", json::array()}}));
}

TEST_F(BoardServerTest, RanksByScoreThenEarlierDateThenName) {
  Post({{"name", "late-tie"}, {"score", 5}});
  clock_.Advance(std::chrono::seconds(-10));
  Post({{"name", "early-tie"}, {"score", 5}});
  Post({{"name", "b-same-moment"}, {"score", 5}});
  Post({{"name", "a-same-moment"}, {"score", 5}});
  Post({{"name", "low"}, {"score", -3}});
  Post({{"name", "top"}, {"score", 2'147'483'647}});
  EXPECT_EQ(Ranking(Get()), (Ranked{{"top", 2'147'483'647},
                                    {"a-same-moment", 5},
                                    {"b-same-moment", 5},
                                    {"early-tie", 5},
                                    {"late-tie", 5},
                                    {"low", -3}}));
}

TEST_F(BoardServerTest, KeepsEachPlayersBestWithItsDetails) {
  Post({{"name", "Ann"}, {"score", 50}, {"seconds", 7}, {"text", "best"}});
  std::string bestDate = Get().Json()["entries"][0]["date"];
  clock_.Advance(std::chrono::minutes(1));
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
  EXPECT_EQ(raised[0]["text"], "");
  EXPECT_NE(raised[0]["date"], bestDate);
}

TEST_F(BoardServerTest, LimitCutsBothGetAndPostReplies) {
  for (int i = 0; i < 12; ++i) Post({{"name", "p" + std::to_string(i)}, {"score", i}});
  EXPECT_EQ(Get().Json()["entries"].size(), 10u);
  EXPECT_EQ(Ranking(Get(std::string(kScores) + "?limit=2")), (Ranked{{"p11", 11}, {"p10", 10}}));
  EXPECT_EQ(Post({{"name", "q"}, {"score", 0}}, std::string(kScores) + "?limit=3")
                .Json()["entries"]
                .size(),
            3u);
  EXPECT_EQ(Get(std::string(kScores) + "?x=1&limit=100").Json()["entries"].size(), 13u);
}

TEST_F(BoardServerTest, NamesWithSqlMetacharactersAreStoredVerbatim) {
  const std::string names[] = {"Robert'); DROP TABLE scores;--", "\"; SELECT * FROM scores",
                               "%_\\' OR '1'='1", "Ураган 🌪"};
  for (const auto& name : names) ASSERT_EQ(Post({{"name", name}, {"score", 1}}).status, 200);
  std::set<std::string> stored;
  json board = Get().Json();
  for (const auto& e : board["entries"]) stored.insert(e["name"]);
  EXPECT_EQ(stored, std::set<std::string>(std::begin(names), std::end(names)));
}

TEST_F(BoardServerTest, RejectsBadRequestsWithAJsonError) {
  struct Case {
    const char* label;
    std::string method;
    std::string target;
    std::string body;
    HttpConnection::Headers headers;
    int status;
    std::string errorHas;
  };
  const std::string ok = R"({"name": "Ann", "score": 1})";
  const std::string scores = kScores;
  const Case cases[] = {
      {"unknown path", "GET", "/api/v1/boards", "", {}, 404, "unknown endpoint"},
      {"trailing segment", "GET", scores + "/x", "", {}, 404, "unknown endpoint"},
      {"root", "GET", "/", "", {}, 404, "unknown endpoint"},
      {"wrong method", "DELETE", scores, "", {}, 405, "GET or POST"},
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
      {"no code", "POST", scores, ok, {}, 401, "X-Write-Code"},
      {"wrong code", "POST", scores, ok, {{"X-Write-Code", "guess"}}, 401, "X-Write-Code"},
      {"code prefix", "POST", scores, ok, {{"X-Write-Code", "squall"}}, 401, "X-Write-Code"},
      {"not json", "POST", scores, "{name: Ann}", kCode, 400, "not valid JSON"},
      {"empty body", "POST", scores, "", kCode, 400, "not valid JSON"},
      {"array", "POST", scores, "[1]", kCode, 400, "JSON object"},
      {"no name", "POST", scores, R"({"score": 1})", kCode, 400, "name"},
      {"empty name", "POST", scores, R"({"name": "", "score": 1})", kCode, 400, "name"},
      {"long name", "POST", scores, json{{"name", std::string(33, 'n')}, {"score", 1}}.dump(),
       kCode, 400, "name"},
      {"control in name", "POST", scores, R"({"name": "a\u0007", "score": 1})", kCode, 400, "name"},
      {"name number", "POST", scores, R"({"name": 5, "score": 1})", kCode, 400, "name"},
      {"invalid utf-8", "POST", scores, "{\"name\": \"\xC0\xAF\", \"score\": 1}", kCode, 400,
       "JSON"},
      {"no score", "POST", scores, R"({"name": "Ann"})", kCode, 400, "score"},
      {"score text", "POST", scores, R"({"name": "Ann", "score": "1"})", kCode, 400, "score"},
      {"score fraction", "POST", scores, R"({"name": "Ann", "score": 1.5})", kCode, 400, "score"},
      {"score too big", "POST", scores, R"({"name": "Ann", "score": 2147483648})", kCode, 400,
       "score"},
      {"score too small", "POST", scores, R"({"name": "Ann", "score": -2147483649})", kCode, 400,
       "score"},
      {"negative seconds", "POST", scores, R"({"name": "A", "score": 1, "seconds": -1})", kCode,
       400, "seconds"},
      {"text number", "POST", scores, R"({"name": "A", "score": 1, "text": 3})", kCode, 400,
       "text"},
      {"body over 4 KiB", "POST", scores, std::string(4097, ' ') + ok, kCode, 413, "larger"},
  };
  for (const auto& c : cases) {
    HttpResult r = Call(board_->Port(), c.method, c.target, c.body, c.headers);
    EXPECT_EQ(r.status, c.status) << c.label << ": " << r.body << r.error;
    json body = r.Json();
    ASSERT_TRUE(body.is_object() && body["error"].is_string()) << c.label << ": " << r.body;
    EXPECT_NE(body["error"].get<std::string>().find(c.errorHas), std::string::npos)
        << c.label << ": " << body;
    if (c.status == 405) {
      EXPECT_EQ(r.allow, "GET, POST") << c.label;
    }
  }
  EXPECT_EQ(Get().Json()["entries"].size(), 0u) << "no rejected request may store a score";
}

TEST_F(BoardServerTest, ABodyOfExactlyTheLimitIsAccepted) {
  std::string body = R"({"name": "Ann", "score": 1})";
  body += std::string(4096 - body.size(), ' ');
  EXPECT_EQ(Call(board_->Port(), "POST", kScores, body, kCode).status, 200);
}

TEST_F(BoardServerTest, MalformedHttpGetsA400AndTheConnectionCloses) {
  HttpConnection connection(board_->Port());
  connection.SendRaw("NOT HTTP AT ALL\r\n\r\n");
  HttpResult reply = connection.ReadReply();
  EXPECT_EQ(reply.status, 400);
  EXPECT_TRUE(connection.ClosedByServer());
}

TEST_F(BoardServerTest, ScoresSurviveARestartOnTheSameDatabase) {
  Post({{"name", "Ann"}, {"score", 40}, {"text", "kept"}});
  json before = Get().Json();
  StartBoard();
  EXPECT_EQ(Get().Json(), before);
  EXPECT_EQ(Post({{"name", "Ann"}, {"score", 10}}).Json(), before);
}

TEST_F(BoardServerTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  HttpConnection connection(board_->Port());
  for (int i = 1; i <= 3; ++i) {
    HttpResult r = connection.Request(
        "POST", kScores, json{{"name", "p" + std::to_string(i)}, {"score", i}}.dump(), kCode);
    ASSERT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.Json()["entries"].size(), static_cast<std::size_t>(i));
  }
  HttpResult closing = connection.Request("GET", kScores, "", {{"Connection", "close"}});
  EXPECT_EQ(closing.status, 200);
  EXPECT_TRUE(connection.ClosedByServer());
}

TEST_F(BoardServerTest, LogsOneLinePerRequestWithoutTheWriteCode) {
  Post({{"name", "Ann"}, {"score", 1}});
  Call(board_->Port(), "POST", kScores, "{}", {{"X-Write-Code", "wrong-code-value"}});
  Get("/nowhere");
  std::vector<std::string> lines = board_->LogLines();
  EXPECT_EQ(lines,
            (std::vector<std::string>{"POST /api/v1/boards/arena/scores 200",
                                      "POST /api/v1/boards/arena/scores 401", "GET /nowhere 404"}));
}

TEST_F(BoardServerTest, AClientThatSendsNothingIsDropped) {
  BoardConfig config;
  config.readTimeout = std::chrono::milliseconds(200);
  StartBoard(std::move(config));
  HttpConnection silent(board_->Port());
  ASSERT_TRUE(silent.Connected());
  EXPECT_TRUE(silent.ClosedByServer());
}

TEST_F(BoardServerTest, ConnectionsBeyondTheLimitAreTurnedAwayUntilOneFrees) {
  BoardConfig config;
  config.maxConnections = 2;
  StartBoard(std::move(config));
  auto first = std::make_unique<HttpConnection>(board_->Port());
  HttpConnection second(board_->Port());
  // Make sure both are accepted and counted before the third arrives.
  ASSERT_EQ(first->Request("GET", kScores).status, 200);
  ASSERT_EQ(second.Request("GET", kScores).status, 200);

  HttpResult turnedAway = Call(board_->Port(), "GET", kScores);
  EXPECT_NE(turnedAway.status, 200) << "a third connection must not be served";

  first.reset();
  int status = 0;
  for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
    status = Call(board_->Port(), "GET", kScores).status;
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status, 200) << "a freed slot must be usable again";
}

TEST(BoardServerStart, FailsWithAReasonWhenTheDatabaseCannotBeOpened) {
  BoardConfig config;
  config.dbPath = "/nonexistent-dir/for/sure/board.db";
  config.port = 0;
  BoardServer server(config);
  std::string error;
  EXPECT_FALSE(server.Start(error));
  EXPECT_NE(error.find("/nonexistent-dir/for/sure/board.db"), std::string::npos) << error;
}

}  // namespace
}  // namespace squall
