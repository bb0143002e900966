// The transfer driven a frame at a time (Begin, then Finished once a frame), as the browser
// build drives it: the same results as a blocking Perform.
#include "platform/web/http_transfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/platform/web/fake_http_server.h"

namespace squall {
namespace {

using testing::FakeHttpServer;

// Asks once a "frame" until the transfer has ended, for at most five seconds.
std::optional<HttpTransfer::Result> RunFrames(HttpTransfer& http) {
  // 500 tries with 10 ms between them make up the five seconds.
  for (int frame = 0; frame < 500; ++frame) {
    if (auto result = http.Finished()) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Callers must assert that there is a value before reading it, as a timeout gives none.
  return std::nullopt;
}

TEST(HttpTransferFrames, GivesTheReplyOrTheProblemWithoutBlocking) {
  struct Case {
    const char* name;
    std::vector<std::string> replies;
    bool ok;
    long status;
    // A prefix, not the whole message. The empty one matches any text, so the "ok" row puts no
    // demand on the problem.
    const char* problemStart;
  };
  const Case cases[] = {
      {"ok", {FakeHttpServer::Reply(200, "{\"a\":1}")}, true, 200, ""},
      {"error status", {FakeHttpServer::Reply(503, "{}")}, false, 503, "answered HTTP 503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server(c.replies);
    HttpTransfer http;
    // Asking before Begin is allowed and gives nothing.
    EXPECT_FALSE(http.Finished().has_value()) << "nothing begun, nothing finished";
    http.Begin({"GET", server.Url() + "/x", {"Accept: application/json"}, "", 2, 5});
    std::optional<HttpTransfer::Result> result = RunFrames(http);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->ok, c.ok);
    EXPECT_EQ(result->status, c.status);
    EXPECT_TRUE(result->problem.starts_with(c.problemStart)) << result->problem;
    // The body is compared for the successful row; the failing row is judged by its status and
    // problem.
    if (c.ok) {
      EXPECT_EQ(result->body, "{\"a\":1}");
    }
    // Finished hands the result over, so asking again is like asking an idle transfer.
    EXPECT_FALSE(http.Finished().has_value()) << "a result is given once";
  }
}

TEST(HttpTransferFrames, ABeginReplacesATransferStillInProgressAndPostsItsBody) {
  // With no replies this server never answers, so the first transfer cannot end by itself before
  // it is replaced.
  FakeHttpServer hung({});
  FakeHttpServer answering({FakeHttpServer::Reply(201, "{}")});
  HttpTransfer http;
  http.Begin({"GET", hung.Url() + "/slow", {}, "", 2, 5});
  // Returns at once although the request is outstanding; a blocking call would stall here.
  EXPECT_FALSE(http.Finished().has_value());
  http.Begin(
      {"POST", answering.Url() + "/post", {"Content-Type: application/json"}, "{\"n\":2}", 2, 5});
  std::optional<HttpTransfer::Result> result = RunFrames(http);
  ASSERT_TRUE(result.has_value());
  // Status 201 can have come only from the second server, which shows that the first transfer's
  // outcome was dropped.
  EXPECT_EQ(result->status, 201);
  // The count must be exact before the request is indexed, and it shows that the POST was sent
  // once.
  ASSERT_EQ(answering.Requests().size(), 1u);
  EXPECT_NE(answering.Requests()[0].find("{\"n\":2}"), std::string::npos);
}

TEST(HttpTransferFrames, AnUnreachableServiceEndsAsAProblem) {
  HttpTransfer http;
  // The port has just been released, so the connection is refused. That must still arrive as a
  // result with a problem, not leave Finished empty until the frames run out.
  http.Begin(
      {"GET", "http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort()), {}, "", 2, 5});
  std::optional<HttpTransfer::Result> result = RunFrames(http);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->ok);
  EXPECT_TRUE(result->problem.starts_with("unreachable")) << result->problem;
}

}  // namespace
}  // namespace squall
