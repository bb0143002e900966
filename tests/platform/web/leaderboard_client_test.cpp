/*
 * Exercises the leaderboard client against two kinds of service: a real board running in the test
 * process, and a fake server with canned, broken or absent replies. Each test queues requests,
 * then polls until the client is idle, since results, warnings and delivery events become visible
 * through polling and not when a call returns. The board tests check what gets stored and ranked,
 * and the fake-server tests check the raw requests, the warning texts and that a failure keeps the
 * entries already held.
 */
#include "platform/web/leaderboard_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "tests/platform/web/fake_http_server.h"
#include "tests/server/board_harness.h"

namespace squall {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using testing::FakeHttpServer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A ceiling for the waiting loops, not an expected duration; they leave as soon as their condition
// holds.
constexpr auto kBound = std::chrono::seconds(10);

// The write code equals the one the board fixture is configured with, so requests are accepted
// unless a test changes it.
LeaderboardSettings SettingsFor(const std::string& url) {
  LeaderboardSettings settings;
  settings.serviceUrl = url;
  settings.writeCode = "code-under-test";
  settings.connectTimeoutSeconds = 2;
  settings.requestTimeoutSeconds = 5;
  return settings;
}

// Polls like the frame loop would until the client has handed over everything, within a
// generous bound; returns every message Poll produced on the way.
std::vector<std::string> PollUntilIdle(LeaderboardClient& client) {
  std::vector<std::string> messages;
  auto deadline = std::chrono::steady_clock::now() + kBound;
  // Polling has to go on inside the loop, because the client counts as busy until Poll has handed
  // its results over.
  while (client.Busy() && std::chrono::steady_clock::now() < deadline) {
    for (auto& m : client.Poll()) messages.push_back(std::move(m));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A non-fatal check, so the messages gathered so far still reach the caller and appear in its
  // own failure.
  EXPECT_FALSE(client.Busy()) << "the client never finished its requests";
  return messages;
}

// Waits until the fake server has received `count` requests.
bool WaitForRequests(const FakeHttpServer& server, std::size_t count) {
  auto deadline = std::chrono::steady_clock::now() + kBound;
  // The fake server lists a request once it has been read in full, so success here means the
  // service really holds it.
  while (server.Requests().size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return server.Requests().size() >= count;
}

// Keeps the client's order, which lets the tests check ranking by name alone.
std::vector<std::string> Names(const LeaderboardClient& client) {
  std::vector<std::string> names;
  for (const auto& e : client.Entries()) names.push_back(e.name);
  return names;
}

// Starts a real board with a store in a temporary directory for each test. The directory is
// declared before the board because Config() asks it for a path while the board is being
// constructed; in reverse, the board is gone before the directory is.
class ClientAgainstBoard : public ::testing::Test {
 protected:
  ClientAgainstBoard() : board_(Config()) {}

  BoardConfig Config() {
    BoardConfig config;
    config.store = dir_.File("board.db");
    config.writeCode = "code-under-test";
    return config;
  }

  // Posts without the client, standing in for another player. A failed ASSERT leaves this helper
  // alone, so the calling test would carry on.
  void PostDirectly(const std::string& name, int score) {
    auto reply = testing::Call(board_.Port(), "POST", "/api/v1/boards/arena/scores",
                               nlohmann::json{{"name", name}, {"score", score}}.dump(),
                               {{"X-Write-Code", "code-under-test"}});
    ASSERT_EQ(reply.status, 200) << reply.body;
  }

  testing::TempDir dir_;
  testing::RunningBoard board_;
};

TEST_F(ClientAgainstBoard, AddScoreBringsBackTheBoardAfterPoll) {
  PostDirectly("Bot", 9);
  PostDirectly("Low", 2);
  LeaderboardClient client(SettingsFor(board_.Url()));
  // Constructing the client fetches nothing; entries appear after a request has finished.
  EXPECT_THAT(client.Entries(), IsEmpty());
  client.AddScore("Ann", 5);
  EXPECT_THAT(PollUntilIdle(client), IsEmpty());
  // The new 5 lands between the 9 and the 2, so the reply to an add carries the whole board,
  // including scores this client never sent.
  EXPECT_THAT(Names(client), ElementsAre("Bot", "Ann", "Low"));
  EXPECT_EQ(client.Entries()[1].score, 5);
  EXPECT_FALSE(client.Entries()[1].date.empty());
}

// Registers once, then delivers under the install's id; a retry with the same key counts once.
TEST_F(ClientAgainstBoard, DeliveriesAreSignedAndCountOncePerKey) {
  LeaderboardClient client(SettingsFor(board_.Url()));
  const std::string id = RandomHexId();
  client.RegisterPlayer(id);
  PollUntilIdle(client);
  std::vector<DeliveryEvent> events = client.TakeEvents();
  // The token needed by the deliveries arrives in this event, so the registration must finish
  // first.
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].kind, DeliveryEvent::Kind::Registered);
  const std::string token = events[0].token;
  PendingScore result{"k-1", "arena", "Ann", 5};
  client.Deliver(result, id, token);
  client.Deliver(result, id, token);                   // as after a reply that was lost
  client.Deliver({"k-2", "arena", "", 9}, id, token);  // a name the service refuses
  client.Deliver({"k-3", "arena", "Ann", 1}, id, "not-the-token");
  PollUntilIdle(client);
  events = client.TakeEvents();
  // Exactly four, one per delivery in the order sent: the earlier TakeEvents call removed the
  // registration event.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, DeliveryEvent::Kind::Delivered);
  EXPECT_EQ(events[0].rank, 1);
  // A total of 1 at rank 1 means that the board holds a single score.
  EXPECT_EQ(events[0].total, 1);
  // The repeated key is reported as delivered too, so the sender can stop retrying although
  // nothing was added.
  EXPECT_EQ(events[1].kind, DeliveryEvent::Kind::Delivered);
  // A refused name is dropped because sending it again cannot succeed, whereas a wrong token has
  // its own kind and is not treated as a bad score.
  EXPECT_EQ(events[2].kind, DeliveryEvent::Kind::Dropped);
  EXPECT_EQ(events[2].key, "k-2");
  EXPECT_EQ(events[3].kind, DeliveryEvent::Kind::Unauthorised);
  EXPECT_THAT(Names(client), ElementsAre("Ann"));
}

TEST(LeaderboardClient, BusyOrFailingServicesAreRetriedLater) {
  // Too many requests and two server-side failures: conditions that may pass, so the score must
  // not be dropped.
  for (int status : {429, 500, 503}) {
    FakeHttpServer server({FakeHttpServer::Reply(status, R"({"error": "later"})")});
    LeaderboardClient client(SettingsFor(server.Url()));
    client.Deliver({"k", "arena", "Ann", 1}, RandomHexId(), "t");
    PollUntilIdle(client);
    std::vector<DeliveryEvent> events = client.TakeEvents();
    ASSERT_EQ(events.size(), 1u) << status;
    EXPECT_EQ(events[0].kind, DeliveryEvent::Kind::RetryLater) << status;
  }
  LeaderboardClient unreachable(
      SettingsFor("http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort())));
  unreachable.Deliver({"k", "arena", "Ann", 1}, RandomHexId(), "t");
  PollUntilIdle(unreachable);
  // at(0) throws if no event arrived, which fails the test instead of reading past the end.
  EXPECT_EQ(unreachable.TakeEvents().at(0).kind, DeliveryEvent::Kind::RetryLater);
}

TEST_F(ClientAgainstBoard, RefreshPicksUpOtherPlayersScores) {
  LeaderboardClient client(SettingsFor(board_.Url()));
  client.Refresh();
  PollUntilIdle(client);
  // An empty board is a valid reply and leaves the list empty.
  EXPECT_THAT(client.Entries(), IsEmpty());
  PostDirectly("Other", 3);
  client.Refresh();
  EXPECT_THAT(PollUntilIdle(client), IsEmpty());
  EXPECT_THAT(Names(client), ElementsAre("Other"));
}

TEST_F(ClientAgainstBoard, ARefusedWriteCodeWarnsWithoutRevealingIt) {
  PostDirectly("Bot", 9);
  LeaderboardSettings settings = SettingsFor(board_.Url());
  settings.writeCode = "not-the-code";
  LeaderboardClient client(settings);
  // The read goes first and succeeds even with the wrong code, which gives the client a board for
  // the failed add to preserve.
  client.Refresh();
  client.AddScore("Ann", 5);
  std::vector<std::string> messages = PollUntilIdle(client);
  // Exactly one message, so the refresh raised none. It names the header at fault but must not
  // contain the value that was sent.
  EXPECT_THAT(messages, ElementsAre(AllOf(HasSubstr("answered HTTP 401"), HasSubstr("X-Write-Code"),
                                          Not(HasSubstr("not-the-code")))));
  EXPECT_THAT(Names(client), ElementsAre("Bot")) << "a failed add keeps the board as it was";
}

TEST(LeaderboardClient, AClosedPortGivesOneWarningAndNoEntries) {
  std::string url = "http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort());
  LeaderboardClient client(SettingsFor(url));
  client.AddScore("Ann", 5);
  std::vector<std::string> messages = PollUntilIdle(client);
  // The whole message is matched, including the reason in brackets, so a transfer library that
  // words the failure differently would fail here.
  EXPECT_THAT(messages,
              ElementsAre("leader table: " + url + " unreachable (Couldn't connect to server)"));
  EXPECT_THAT(client.Entries(), IsEmpty());
}

TEST(LeaderboardClient, AHungServiceNeverHoldsUpTheFrameAndTimesOutLater) {
  FakeHttpServer hung({});
  LeaderboardSettings settings = SettingsFor(hung.Url());
  // Short enough for two timeouts in a row, about 0.6 seconds, to fit well within the polling
  // bound.
  settings.requestTimeoutSeconds = 0.3f;
  LeaderboardClient client(settings);
  client.AddScore("Ann", 5);
  // Without this wait the checks below could run before the request had left the client.
  ASSERT_TRUE(WaitForRequests(hung, 1));
  // The request is now stuck inside the service: the frame thread still gets straight through.
  EXPECT_THAT(client.Poll(), IsEmpty());
  EXPECT_TRUE(client.Busy());
  client.Refresh();
  std::vector<std::string> messages = PollUntilIdle(client);
  // The refresh waits behind the hung add and then times out as well, giving one warning for each
  // request.
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) EXPECT_THAT(m, HasSubstr(hung.Url() + " timed out"));
  EXPECT_THAT(client.Entries(), IsEmpty());
}

TEST(LeaderboardClient, DestroyingDuringAHungRequestReturnsPromptly) {
  FakeHttpServer hung({});
  LeaderboardSettings settings = SettingsFor(hung.Url());
  // Both limits are far above the five seconds allowed below, so a timeout cannot be what ends the
  // request.
  settings.connectTimeoutSeconds = 60;
  settings.requestTimeoutSeconds = 60;
  auto client = std::make_unique<LeaderboardClient>(settings);
  client->AddScore("Ann", 5);
  client->AddScore("Ann", 6);  // still queued behind the hung one
  ASSERT_TRUE(WaitForRequests(hung, 1));
  // Destruction runs on another thread so that this one can measure it. A future from std::async
  // waits in its destructor, so a slow client is reported as a failure first and the test still
  // waits for it to finish.
  auto destroyed = std::async(std::launch::async, [&client] { client.reset(); });
  // Far below the request timeout: only an aborted transfer finishes inside this bound.
  EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(LeaderboardClient, BadRepliesWarnAndKeepTheBoardAsItWas) {
  struct Case {
    const char* label;
    std::string reply;
    std::string warning;
  };
  const std::string good = R"({"entries": [{"name": "Bot", "score": 9}]})";
  const Case cases[] = {
      {"invalid JSON", FakeHttpServer::Reply(200, "{\"entries\": [}"),
       "unexpected reply (not JSON)"},
      {"wrong shape", FakeHttpServer::Reply(200, R"({"scores": []})"), "unexpected reply"},
      {"bad entry", FakeHttpServer::Reply(200, R"({"entries": [{"name": 1}]})"), "entry 0"},
      {"server error", FakeHttpServer::Reply(500, R"({"error": "storage failure"})"),
       "answered HTTP 500 (storage failure)"},
      {"html 404", FakeHttpServer::Reply(404, "<h1>nope</h1>", "text/html"), "answered HTTP 404"},
      {"not http", "SSH-2.0-OpenSSH\r\n", "request failed"},
  };
  for (const auto& c : cases) {
    // The first request gets the good board and the second the row's bad reply, so there is
    // something to lose when the add fails.
    FakeHttpServer server({FakeHttpServer::Reply(200, good), c.reply});
    LeaderboardClient client(SettingsFor(server.Url()));
    client.Refresh();
    // A fatal check: without a clean first load, the comparison with "Bot" at the end would prove
    // nothing.
    ASSERT_THAT(PollUntilIdle(client), IsEmpty()) << c.label;
    client.AddScore("Ann", 5);
    std::vector<std::string> messages = PollUntilIdle(client);
    ASSERT_EQ(messages.size(), 1u) << c.label;
    // Each warning names the service address as well as the cause, and for the 500 reply it quotes
    // the error text from the body.
    EXPECT_THAT(messages[0],
                AllOf(HasSubstr("leader table: " + server.Url()), HasSubstr(c.warning)))
        << c.label;
    EXPECT_THAT(Names(client), ElementsAre("Bot")) << c.label;
  }
}

TEST(LeaderboardClient, SendsTheScoreWithTheCodeAndReadsWithoutIt) {
  FakeHttpServer server({FakeHttpServer::Reply(200, R"({"entries": []})")});
  // The trailing slash must not produce a double slash in the request path.
  LeaderboardSettings settings = SettingsFor(server.Url() + "/");
  // The space has to be sent as %20, since a raw space would end the path in the request line.
  settings.board = "my board";
  // Above what the client asks for: both requests must carry limit=100.
  settings.limit = 500;
  LeaderboardClient client(settings);
  client.AddScore("Ann \"the\" Storm", -3);
  client.Refresh();
  PollUntilIdle(client);
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_THAT(requests[0], HasSubstr("POST /api/v1/boards/my%20board/scores?limit=100 HTTP/1.1"));
  EXPECT_THAT(requests[0], HasSubstr("X-Write-Code: code-under-test\r\n"));
  // The quotes in the name are escaped in the JSON, and a negative score is sent unchanged.
  EXPECT_THAT(requests[0], HasSubstr(R"({"name":"Ann \"the\" Storm","score":-3})"));
  EXPECT_THAT(requests[1], HasSubstr("GET /api/v1/boards/my%20board/scores?limit=100 HTTP/1.1"));
  // Reading needs no write code, so the code must not travel with a GET.
  EXPECT_THAT(requests[1], Not(HasSubstr("code-under-test")));
}

TEST(LeaderboardClient, ArrivingEntriesAreSortedHighToLow) {
  FakeHttpServer server({FakeHttpServer::Reply(
      200, R"({"entries": [{"name": "b", "score": 1}, {"name": "a", "score": 7},
                           {"name": "c", "score": 4}]})")});
  LeaderboardClient client(SettingsFor(server.Url()));
  client.Refresh();
  PollUntilIdle(client);
  // The reply lists 1, 7, 4, so the client has to sort them itself to give 7, 4, 1.
  EXPECT_THAT(Names(client), ElementsAre("a", "c", "b"));
}

}  // namespace
}  // namespace squall
