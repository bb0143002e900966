#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "actors/player_controller.h"
#include "core/game_manager.h"
#include "fake_http_server.h"
#include "frontend/connecting_server.h"
#include "frontend/localization_base.h"
#include "match_scene.h"
#include "match_ui/board_status.h"
#include "match_ui/complite_panel.h"
#include "platform/device/language.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/web/web_leaderboard.h"

namespace squall {
namespace {

using testing::FakeHttpServer;

std::string Board(std::initializer_list<std::pair<const char*, int>> entries) {
  std::string body = R"({"entries": [)";
  const char* separator = "";
  for (const auto& [name, score] : entries) {
    body += separator + std::string(R"({"name": ")") + name + R"(", "score": )" +
            std::to_string(score) + "}";
    separator = ", ";
  }
  return FakeHttpServer::Reply(200, body + "]}");
}

// What the service answers a player's first result with: its registration.
std::string Registered() {
  return FakeHttpServer::Reply(201, R"({"id": "x", "token": "t"})");
}

// The results scene with its board served by `server`.
struct ResultsScene : MatchScene {
  explicit ResultsScene(const std::string& boardUrl)
      : MatchScene("Results", [&] { WebLeaderboard::SetServiceOverride(boardUrl); }) {
    Frame();
  }
  ~ResultsScene() { WebLeaderboard::SetServiceOverride(""); }

  // Sends a score and runs frames until the board's reply has `count` entries; a bounded wait
  // for the loopback service, not a timing check.
  bool ReceiveBoard(size_t count) {
    gm().dl->AddScore("Me", 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gm().dl->ToListHighToLow().size() != count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Frame();
    }
    return true;
  }
  void OpenGlobal() {
    Object("Canvas/Global")->SetActive(true);
    for (int i = 0; i < 8; ++i) Frame();  // past the rows' 0.1 s
  }
  GameObject* GlobalRow(int i) const { return Object("Canvas/Global/Row" + std::to_string(i)); }
  std::string GlobalText(int i, const char* cell) const {
    return TextAt("Canvas/Global/Row" + std::to_string(i) + "/" + cell);
  }
};

struct Tornado {
  const char* name;
  int countItems;
};

// Tornadoes in ranked order; the local table has five rows.
const std::vector<Tornado> kRankings[] = {
    {{"Me", 7}, {"Jan", 3}, {"Zit", 1}},
    {{"Jan", 4}, {"Me", 4}},
    {{"A", 5}, {"B", 4}, {"C", 3}, {"D", 2}, {"E", 1}},
};

// The player ("Me") in each ranking: its place line, "" where it is not ranked.
const char* const kPlaceLines[] = {"1st of 3", "2nd of 2", ""};

TEST(ComplitePanelTest, SetLeaderFillsOneRowPerTornadoAndMarksThePlayer) {
  for (size_t r = 0; r < std::size(kRankings); ++r) {
    const auto& ranking = kRankings[r];
    SCOPED_TRACE(ranking.size());
    ResultsScene s(testing::FakeHttpServer({}).Url());
    std::vector<Ref<Stats>> players;
    int own = -1;
    for (size_t i = 0; i < ranking.size(); ++i) {
      GameObject* o = GameObject::Create(ranking[i].name);
      auto* tornado = o->AddComponent<PlayerController>();
      tornado->playerName = ranking[i].name;
      tornado->countItems = ranking[i].countItems;
      players.emplace_back(tornado);
      if (tornado->playerName == "Me") {
        s.gm().playerController = tornado;
        own = static_cast<int>(i);
      }
    }
    if (own < 0) s.gm().playerController = nullptr;
    s.gm().playersOnScene = players;
    ComplitePanel* panel = ComplitePanel::singleton.get();
    panel->SetLeader();
    for (size_t i = 0; i < 5; ++i) {
      const std::string row = "Canvas/Complete/Rows/Row" + std::to_string(i);
      const bool filled = i < ranking.size();
      EXPECT_EQ(s.TextAt(row + "/PlayerName"), filled ? ranking[i].name : "-") << row;
      EXPECT_EQ(s.TextAt(row + "/Lvl"), filled ? std::to_string(ranking[i].countItems) : "-");
      const bool mine = static_cast<int>(i) == own;
      EXPECT_EQ(s.Object(row)->GetComponent<Image>()->color == panel->ownRowColor, mine) << row;
    }
    EXPECT_EQ(s.TextAt("Canvas/Complete/Place"), kPlaceLines[r]);
  }
}

struct PlaceCase {
  int place, count;
  SystemLanguage language;
  const char* line;
};

TEST(ComplitePanelTest, PlaceLineInBothLanguages) {
  const PlaceCase cases[] = {
      {1, 9, SystemLanguage::English, "1st of 9"},
      {2, 9, SystemLanguage::English, "2nd of 9"},
      {3, 9, SystemLanguage::English, "3rd of 9"},
      {4, 9, SystemLanguage::English, "4th of 9"},
      {11, 21, SystemLanguage::English, "11th of 21"},
      {12, 21, SystemLanguage::English, "12th of 21"},
      {13, 21, SystemLanguage::English, "13th of 21"},
      {21, 21, SystemLanguage::English, "21st of 21"},
      {2, 9, SystemLanguage::Russian, "2-е место из 9"},
  };
  ResultsScene s(testing::FakeHttpServer({}).Url());
  GameObject* table = GameObject::Create("Localization");
  table->SetActive(false);
  table->AddComponent<LocalizationBase>()->elements = {
      {"PlaceOf", "{n}-е место из {count}", "{place} of {count}"}};
  table->SetActive(true);
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.line);
    DeviceLanguage::SetOverride(c.language);
    EXPECT_EQ(ComplitePanel::PlaceLine(c.place, c.count), c.line);
  }
  DeviceLanguage::SetOverride(SystemLanguage::English);
}

// The continue button replays the same location through the connecting screen, whose bar of
// the fresh copy starts from 0 again.
TEST(ComplitePanelTest, ContinueReplaysThroughTheConnectingScreen) {
  FakeHttpServer server({});
  ResultsScene s(server.Url());
  std::vector<std::string> loads;
  s.engine.sceneLoaded.AddListener([&](const std::string& name) { loads.push_back(name); });
  ASSERT_EQ(s.Click("Canvas/Complete/Continue"), "");
  EXPECT_FALSE(s.Object("Canvas/Complete")->activeSelf());
  EXPECT_TRUE(s.Object("Canvas/Connecting")->activeSelf());
  for (int i = 0; i < 10 && loads.empty(); ++i) s.Frame();
  ASSERT_EQ(loads, std::vector<std::string>{"Results"});
  EXPECT_TRUE(s.Object("Canvas/Complete")->activeSelf());
  EXPECT_FALSE(s.Object("Canvas/Connecting")->activeSelf());
  EXPECT_EQ(s.Object("Canvas/Connecting/Bar")->GetComponent<Image>()->fillAmount(), 0.0f);
}

TEST(RowControlTest, ThreeEntriesForTenRows) {
  FakeHttpServer server({Registered(), Board({{"Ann", 30}, {"Bob", 20}, {"Cid", 10}}),
                         Board({{"Dan", 50}, {"Ann", 30}, {"Bob", 20}, {"Cid", 10}, {"Eve", 5}})});
  ResultsScene s(server.Url());
  ASSERT_TRUE(s.ReceiveBoard(3));
  s.OpenGlobal();
  const char* names[] = {"Ann", "Bob", "Cid"};
  const char* scores[] = {"30", "20", "10"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.GlobalRow(i)->activeSelf()) << i;
    EXPECT_EQ(s.GlobalText(i, "Name"), names[i]);
    EXPECT_EQ(s.GlobalText(i, "Score"), scores[i]);
  }
  for (int i = 3; i < 10; ++i) EXPECT_FALSE(s.GlobalRow(i)->activeSelf()) << i;

  // More entries arrive; the rows that hid themselves are not woken by opening the table again.
  s.Object("Canvas/Global")->SetActive(false);
  ASSERT_TRUE(s.ReceiveBoard(5));
  s.OpenGlobal();
  EXPECT_EQ(s.GlobalText(0, "Name"), "Dan");
  EXPECT_EQ(s.GlobalText(0, "Score"), "50");
  EXPECT_EQ(s.GlobalText(2, "Name"), "Bob");
  for (int i = 3; i < 10; ++i) EXPECT_FALSE(s.GlobalRow(i)->activeSelf()) << i;
}

// Opened before the service has answered, the rows on their own stay empty for the rest of the
// scene (the world top's status line is what wakes them when the answer comes).
TEST(RowControlTest, BoardNotArrivedHidesEveryRow) {
  FakeHttpServer server({Registered(), Board({{"Ann", 30}})});
  ResultsScene s(server.Url());
  s.Object("Canvas/Global")->GetComponent<BoardStatus>()->SetEnabled(false);
  s.OpenGlobal();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(s.GlobalRow(i)->activeSelf()) << i;
  s.Object("Canvas/Global")->SetActive(false);
  ASSERT_TRUE(s.ReceiveBoard(1));
  s.OpenGlobal();
  EXPECT_FALSE(s.GlobalRow(0)->activeSelf());
}

// A row shows its entry only 0.1 s after it was enabled.
TEST(RowControlTest, ShowsItsEntryAfterATenthOfASecond) {
  FakeHttpServer server({Registered(), Board({{"Ann", 30}})});
  ResultsScene s(server.Url());
  ASSERT_TRUE(s.ReceiveBoard(1));
  s.Object("Canvas/Global")->SetActive(true);
  for (int i = 0; i < 5; ++i) s.Frame();  // 0.083 s
  EXPECT_EQ(s.GlobalText(0, "Name"), "");
  EXPECT_TRUE(s.GlobalRow(1)->activeSelf());
  s.Frame();
  s.Frame();
  EXPECT_EQ(s.GlobalText(0, "Name"), "Ann");
  EXPECT_FALSE(s.GlobalRow(1)->activeSelf());
}

// Bounded waits for the loopback service, not timing checks.
bool FramesUntil(ResultsScene& s, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    s.Frame();
  }
  return true;
}

// With no answer the world top says so and offers a retry; the retry asks again and, once the
// board arrives, the rows show it.
TEST(BoardStatusTest, OfflineOffersARetryThatFillsTheTable) {
  FakeHttpServer server({FakeHttpServer::Reply(500, "down"), Board({{"Ann", 30}})});
  ResultsScene s(server.Url());
  s.OpenGlobal();
  EXPECT_EQ(s.TextAt("Canvas/Global/Status"), "No results yet");
  s.gm().dl->AddScore("Me", 1);
  ASSERT_TRUE(FramesUntil(s, [&] { return s.gm().dl->Failed(); }));
  s.Frame();
  EXPECT_EQ(s.TextAt("Canvas/Global/Status"), "offline — try again");
  ASSERT_TRUE(s.Object("Canvas/Global/Retry")->activeSelf());
  ASSERT_EQ(s.Click("Canvas/Global/Retry"), "");
  // The fake service answers on loopback at once; on a slow machine the board can already be
  // here by the time the click's frame has run.
  if (s.gm().dl->ToListHighToLow().empty()) {
    EXPECT_EQ(s.TextAt("Canvas/Global/Status"), "Loading…");
  }
  EXPECT_FALSE(s.Object("Canvas/Global/Retry")->activeSelf());
  ASSERT_TRUE(FramesUntil(s, [&] { return !s.gm().dl->ToListHighToLow().empty(); }));
  for (int i = 0; i < 10; ++i) s.Frame();  // past the rows' 0.1 s
  EXPECT_EQ(s.TextAt("Canvas/Global/Status"), "");
  EXPECT_TRUE(s.GlobalRow(0)->activeSelf());
  EXPECT_EQ(s.GlobalText(0, "Name"), "Ann");
  EXPECT_FALSE(s.GlobalRow(1)->activeSelf());
}

}  // namespace
}  // namespace squall
