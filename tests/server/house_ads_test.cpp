/*
 * Tests the house ads over HTTP, through a running board that reads a data file written by the
 * test, and directly through the parser. The HTTP tests fetch the list, post events with the write
 * code and read the counts back from the stats and the metrics. One of them rewrites the file
 * under the running service, while the parser test takes one faulty entry at a time. Each HTTP
 * test builds its own HouseBoard with its own directory, so counts and edits do not carry over.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_harness.h"
#include "server/house_ads.h"

namespace squall {
namespace {

using testing::Call;
using testing::RunningBoard;
using testing::TempDir;

// Two entries that must both load. The banner has no "seconds" and its texts are empty, though
// both language keys are there; the rewarded one has a length.
constexpr const char* kTwo = R"({"creatives": [
  {"id": "storm", "kind": "rewarded", "title": "Storm", "colors": [[0.1, 0.2, 0.3], [1, 1, 0]],
   "text": {"ru": "Буря", "en": "Storm"}, "seconds": 6},
  {"id": "strip", "kind": "banner", "title": "Strip", "colors": [[0, 0, 0], [1, 1, 1]],
   "text": {"ru": "", "en": ""}}]})";

void Write(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the caller goes on. Truncating matters when a shorter text replaces a longer one.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The order of the members matters: the board's initializer uses dir and file, so they are
// declared first. Destruction runs the other way, so the board goes before its directory.
struct HouseBoard {
  TempDir dir;
  std::string file = dir.File("house_ads.json");
  RunningBoard board{[this] {
    // Written inside the initializer so that the file exists before the board is constructed.
    Write(file, kTwo);
    BoardConfig c;
    c.store = dir.File("board.db");
    c.houseAdsPath = file;
    return c;
  }()};
  testing::HttpConnection::Headers code{{"X-Write-Code", "squall-local"}};
};

TEST(HouseAdsTest, ServesTheDataFileAndCountsByKind) {
  HouseBoard h;
  ASSERT_TRUE(h.board.Started()) << h.board.Error();
  auto list = Call(h.board.Port(), "GET", "/api/v1/house-ads");
  ASSERT_EQ(list.status, 200) << list.body;
  const auto creatives = list.Json()["creatives"];
  ASSERT_EQ(creatives.size(), 2u);
  EXPECT_EQ(creatives[0]["id"], "storm");
  EXPECT_EQ(creatives[0]["text"]["ru"], "Буря");
  EXPECT_EQ(creatives[0]["colors"][1][1], 1.0);

  const std::string body = R"({"id": "storm", "event": "impression"})";
  // The event names only the creative, not its kind; the service finds that "storm" is rewarded
  // and counts it there.
  EXPECT_EQ(Call(h.board.Port(), "POST", "/api/v1/house-ads/events", body, h.code).status, 200);
  EXPECT_EQ(Call(h.board.Port(), "POST", "/api/v1/house-ads/events",
                 R"({"id": "storm", "event": "completion"})", h.code)
                .status,
            200);
  auto stats = Call(h.board.Port(), "GET", "/api/v1/house-ads/stats").Json();
  EXPECT_EQ(stats["impressions"]["rewarded"], 1);
  EXPECT_EQ(stats["completions"]["rewarded"], 1);
  // No creative in the file is a video, yet the kind must be listed with 0: a missing key would
  // read as null, which does not equal 0.
  EXPECT_EQ(stats["impressions"]["video"], 0);
  auto metrics = Call(h.board.Port(), "GET", "/metrics");
  EXPECT_NE(metrics.body.find("squall_house_ad_completions_total{kind=\"rewarded\"} 1"),
            std::string::npos)
      << metrics.body;
}

TEST(HouseAdsTest, RefusedEvents) {
  HouseBoard h;
  ASSERT_TRUE(h.board.Started()) << h.board.Error();
  // Each row is refused for one reason, and the status tells which: 401 for the missing code, 404
  // for a well-formed id that is not in the list, 400 for a body that breaks the format, 405 for
  // the method.
  const struct {
    const char* name;
    const char* method;
    std::string body;
    bool withCode;
    int status;
  } cases[] = {
      {"no write code", "POST", R"({"id": "storm", "event": "impression"})", false, 401},
      {"unknown creative", "POST", R"({"id": "nope", "event": "impression"})", true, 404},
      {"unknown event", "POST", R"({"id": "storm", "event": "click"})", true, 400},
      {"not JSON", "POST", "id=storm", true, 400},
      {"id with a slash", "POST", R"({"id": "../x", "event": "impression"})", true, 400},
      {"GET on events", "GET", "", true, 405},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = Call(h.board.Port(), c.method, "/api/v1/house-ads/events", c.body,
                      c.withCode ? h.code : testing::HttpConnection::Headers{});
    EXPECT_EQ(reply.status, c.status) << reply.body;
  }
  auto stats = Call(h.board.Port(), "GET", "/api/v1/house-ads/stats").Json();
  // The rows without the code and with the unknown event name a real creative, so this shows that
  // a refused event leaves its count alone.
  EXPECT_EQ(stats["impressions"]["rewarded"], 0);
}

// The operator edits the file while the service runs: the next read serves the new list; a
// broken edit keeps the last good one.
TEST(HouseAdsTest, FollowsEditsOfTheFile) {
  HouseBoard h;
  ASSERT_TRUE(h.board.Started()) << h.board.Error();
  ASSERT_EQ(Call(h.board.Port(), "GET", "/api/v1/house-ads").Json()["creatives"].size(), 2u);
  // Writes in quick succession can end up with the same modification time. Moving it two seconds
  // on lets an edit be told by its time without the test having to sleep.
  auto bump = [&] {
    std::filesystem::last_write_time(
        h.file, std::filesystem::last_write_time(h.file) + std::chrono::seconds(2));
  };
  Write(h.file, R"({"creatives": []})");
  bump();
  EXPECT_EQ(Call(h.board.Port(), "GET", "/api/v1/house-ads").Json()["creatives"].size(), 0u);
  // This good list is overwritten before any request reads it, so it is never served. The last
  // list served is the empty one, which is why 0 creatives are expected below and not 2.
  Write(h.file, kTwo);
  bump();
  Write(h.file, "{broken");
  bump();
  EXPECT_EQ(Call(h.board.Port(), "GET", "/api/v1/house-ads").Json()["creatives"].size(), 0u)
      << "a broken file keeps what was served";
}

TEST(HouseAdsTest, EntriesThatBreakARuleAreLeftOut) {
  const struct {
    const char* name;
    const char* entry;
  } cases[] = {
      {"unknown kind",
       R"({"id": "a", "kind": "popup", "title": "T", "colors": [[0,0,0],[1,1,1]], "text": {"ru": "", "en": ""}, "seconds": 5})"},
      {"colour out of range",
       R"({"id": "a", "kind": "video", "title": "T", "colors": [[0,0,2],[1,1,1]], "text": {"ru": "", "en": ""}, "seconds": 5})"},
      {"one colour",
       R"({"id": "a", "kind": "video", "title": "T", "colors": [[0,0,0]], "text": {"ru": "", "en": ""}, "seconds": 5})"},
      {"empty title",
       R"({"id": "a", "kind": "video", "title": "", "colors": [[0,0,0],[1,1,1]], "text": {"ru": "", "en": ""}, "seconds": 5})"},
      {"no English",
       R"({"id": "a", "kind": "video", "title": "T", "colors": [[0,0,0],[1,1,1]], "text": {"ru": ""}, "seconds": 5})"},
      {"a video of no length",
       R"({"id": "a", "kind": "video", "title": "T", "colors": [[0,0,0],[1,1,1]], "text": {"ru": "", "en": ""}})"},
      {"bad id",
       R"({"id": "a b", "kind": "video", "title": "T", "colors": [[0,0,0],[1,1,1]], "text": {"ru": "", "en": ""}, "seconds": 5})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HouseAds::Creative> out;
    std::vector<std::string> problems;
    // A faulty entry does not fail the whole parse: the result is still true, the entry is missing
    // from the output and one problem is reported for it. The rest of each entry is valid, so a
    // second problem would mean that another rule had fired.
    ASSERT_TRUE(ParseHouseAds(std::string(R"({"creatives": [)") + c.entry + "]}", out, problems));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(problems.size(), 1u);
  }
}

}  // namespace
}  // namespace squall
