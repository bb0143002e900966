// A new player's path through the whole game, played by script: headless from an empty store,
// a second run on the same store, and windowed (offscreen) with pointer presses at the places
// the buttons are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "core/save_keys.h"
#include "platform/adkit/ad_layout.h"

namespace squall {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class NewUserRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("squall-new-user-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    CopyScenesWithoutPacers();
  }

  // The game's scenes, with the two full-screen ad pacers switched off: an ad that pops up on a
  // timer would take the presses this path makes at fixed frames. The pacers have tests of
  // their own.
  void CopyScenesWithoutPacers() const {
    fs::copy(fs::path(SQUALL_SOURCE_DIR) / "scenes", dir_ / "scenes", fs::copy_options::recursive);
    for (const char* name : {"Menu.json", "Shop.json", "Arena.json"}) {
      EditComponents(name, [](json& c) {
        if (c["type"] == "Ader") c["adTime"] = 1e9;
        if (c["type"] == "AdsBetweenScenes") c["countScenesBetweenAds"] = 0;
        if (c["type"] == "GameManager" && kShorterMatchSeconds > 0) ShortenClock(c);
      });
    }
  }
  // Runs `edit` on every component of the copied scene `name`, its objects' children's included.
  template <typename Edit>
  void EditComponents(const std::string& name, const Edit& edit) const {
    json scene;
    std::ifstream(dir_ / "scenes" / name) >> scene;
    EditComponentsOf(scene["objects"], edit);
    std::ofstream(dir_ / "scenes" / name) << scene.dump();
  }
  template <typename Edit>
  static void EditComponentsOf(json& objects, const Edit& edit) {
    for (json& object : objects) {
      if (object.contains("components")) {
        for (json& c : object["components"]) edit(c);
      }
      if (object.contains("children")) EditComponentsOf(object["children"], edit);
    }
  }
  // The sanitizers make a frame some twenty times dearer, so there the arena's clock runs 30 s
  // instead of two minutes and a script's presses from the match's end on come that much
  // earlier; the normal build plays the full two minutes.
#ifdef SQUALL_SANITIZED
  static constexpr int kShorterMatchSeconds = 90;
#else
  static constexpr int kShorterMatchSeconds = 0;
#endif
  static void ShortenClock(json& manager) {
    const int seconds = manager.value("timerMinuts", 0) * 60 + manager.value("timerSeconds", 0);
    manager["timerMinuts"] = 0;
    manager["timerSeconds"] = seconds - kShorterMatchSeconds;
  }
  // The fixture script `name`, with the frames from `matchOver` on moved by the shorter clock.
  std::string MatchScript(const std::string& name, int matchOver) const {
    if (kShorterMatchSeconds == 0) return Fixture(name);
    const int shift = static_cast<int>(std::lround(kShorterMatchSeconds / 0.0166667));
    std::ifstream in(Fixture(name));
    std::ofstream out(dir_ / name);
    for (std::string line; std::getline(in, line);) {
      int frame = 0;
      int length = 0;
      if (std::sscanf(line.c_str(), "at frame %d%n", &frame, &length) == 1 && frame >= matchOver) {
        line = "at frame " + std::to_string(frame - shift) + line.substr(length);
      }
      out << line << "\n";
    }
    return (dir_ / name).string();
  }

  // A failed run leaves its folder (reports, log, scripts) for a look.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs squall in the test's folder (reports land there), on the folder's own store, with the
  // local ads that always have a video and no leader-table service.
  int Squall(const std::string& args) const {
    const std::string command = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=offscreen " +
                                SQUALL_BINARY + " " + args +
                                " --ads always --board http://127.0.0.1:9 --dt 0.0166667 --seed 5"
                                " --assets scenes --data-dir data --quiet >> run.log 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  json Read(const std::string& name) const {
    std::ifstream in(dir_ / name);
    if (!in) {
      ADD_FAILURE() << "no report " << name;
      return json::object();
    }
    return json::parse(in);
  }
  std::string Log() const {
    std::ifstream in(dir_ / "run.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  static std::string Fixture(const std::string& name) {
    return std::string(SQUALL_APP_FIXTURES) + "/" + name;
  }

  fs::path dir_;
};

// A saved value in a report.
const json& Saved(const json& report, std::string_view key) {
  static const json none;
  const json& prefs = report["prefs"];
  const auto it = prefs.find(std::string(key));
  return it != prefs.end() ? *it : none;
}

const json& Object(const json& report, const std::string& path) {
  static const json none = json::object();
  for (const auto& o : report["objects"]) {
    if (o["path"] == path) return o;
  }
  ADD_FAILURE() << "no object " << path << " in a report of " << report.value("scene", "?");
  return none;
}

const json& Fields(const json& report, const std::string& path, const std::string& type) {
  static const json none = json::object();
  const json& object = Object(report, path);
  if (!object.contains("components")) return none;
  for (const auto& c : object["components"]) {
    if (c["type"] == type) return c["fields"];
  }
  ADD_FAILURE() << path << " has no " << type;
  return none;
}

bool Shown(const json& report, const std::string& path) {
  return Object(report, path).value("activeInHierarchy", false);
}

std::string TextOf(const json& report, const std::string& path) {
  return Fields(report, path, "Text").value("text", "<none>");
}

TEST_F(NewUserRun, FirstRunThroughTheWholeGameThenTheNextRun) {
  ASSERT_EQ(Squall("--headless --script " + MatchScript("new_user.script", 8720)), 0) << Log();

  const json menu = Read("01-menu.json");
  EXPECT_EQ(menu["scene"], "Menu");
  EXPECT_EQ(Fields(menu, "Canvas/Main/NameField", "InputField")["text"], "Player");
  EXPECT_EQ(TextOf(menu, "Canvas/Main/Progress/LevelBadge/Level"), "1");
  EXPECT_EQ(TextOf(menu, "Canvas/Main/Progress/Bar/Count"), "0/50");
  EXPECT_EQ(Fields(menu, "Canvas/Main/Progress/Bar/Fill", "Image")["fillAmount"], 0);
  EXPECT_EQ(Saved(Read("02-named.json"), SaveKeys::playerName.name), "Vasya");

  const json shop = Read("03-shop.json");
  EXPECT_EQ(shop["scene"], "Shop");
  EXPECT_EQ(Saved(shop, SaveKeys::colorUnlockedName(0)), 1);
  EXPECT_FALSE(Shown(shop, "Canvas/ColorPage/UnlockButton"));
  EXPECT_TRUE(Shown(Read("04-locked.json"), "Canvas/ColorPage/UnlockButton"));
  const json unlocked = Read("05-unlocked.json");
  EXPECT_EQ(Saved(unlocked, SaveKeys::colorUnlockedName(1)), 1);
  EXPECT_FALSE(Shown(unlocked, "Canvas/ColorPage/UnlockButton"));
  EXPECT_EQ(Saved(Read("06-boosted.json"), SaveKeys::levelBoosts.name), 1);

  const json connecting = Read("07-connecting.json");
  EXPECT_TRUE(Shown(connecting, "Canvas/Connecting"));
  const float bar = Fields(connecting, "Canvas/Connecting/Bar/Fill", "Image")["fillAmount"];
  EXPECT_GT(bar, 0.1f);
  EXPECT_LT(bar, 0.5f);

  const json match = Read("08-match.json");
  EXPECT_EQ(match["scene"], "Arena");
  const json& color = Fields(match, "Player", "ParticleSystem")["startColor"];
  EXPECT_NEAR(color[0].get<float>(), 0.2f, 1e-4f);
  EXPECT_NEAR(color[1].get<float>(), 0.55f, 1e-4f);
  EXPECT_NEAR(color[2].get<float>(), 1.0f, 1e-4f);
  EXPECT_EQ(Fields(match, "Labels/Player", "TextMesh")["text"], "Vasya");
  EXPECT_EQ(TextOf(match, "Canvas/LvlPlus/LvlPlusButton/Count"), "1");

  const json results = Read("09-results.json");
  EXPECT_TRUE(Shown(results, "Canvas/ComplitePanel"));
  EXPECT_EQ(Saved(results, SaveKeys::gameCount.name), 1);
  EXPECT_TRUE(Shown(Read("10-replay-connecting.json"), "Canvas/Connecting"));
  const json replay = Read("11-replay.json");
  EXPECT_EQ(replay["scene"], "Arena");
  EXPECT_FALSE(Shown(replay, "Canvas/ComplitePanel"));
  EXPECT_FALSE(Shown(replay, "Canvas/Connecting"));

  const json back = Read("12-menu-again.json");
  EXPECT_EQ(back["scene"], "Menu");
  EXPECT_EQ(TextOf(back, "Canvas/Main/Progress/Bar/Count"), "1/50");
  EXPECT_EQ(Fields(back, "Canvas/Main/NameField", "InputField")["text"], "Vasya");

  // The next run on the same store: the unlocked colour stays unlocked; the 50th game moves the
  // bar's target on the next visit of the menu.
  ASSERT_EQ(Squall("prefs set " + std::string(SaveKeys::gameCount.name) + " 49 --type int"), 0)
      << Log();
  ASSERT_EQ(Squall("--headless --script " + MatchScript("new_user_next.script", 7600)), 0) << Log();
  const json again = Read("21-shop-again.json");
  EXPECT_EQ(again["scene"], "Shop");
  EXPECT_FALSE(Shown(again, "Canvas/ColorPage/UnlockButton"));
  const json fiftieth = Read("22-menu-after-50.json");
  EXPECT_EQ(Saved(fiftieth, SaveKeys::gameCount.name), 50);
  EXPECT_EQ(TextOf(fiftieth, "Canvas/Main/Progress/Bar/Count"), "50/150");
  EXPECT_EQ(Saved(fiftieth, SaveKeys::gamesTarget.name), 150);
}

// --autoplay from the menu goes the way a new player does, through the shop and a location,
// and plays that match to its end. Every location button leads to the arena here, whose clock
// the fixture can shorten; which button the stand-in presses is its seed's pick.
TEST_F(NewUserRun, AutoplayFromTheMenuPlaysAMatchToItsEnd) {
  EditComponents("Shop.json", [](json& c) {
    if (c["type"] != "ChooseLevelPanel") return;
    for (json& button : c["buttons"]) button["locationName"] = "Arena";
  });
  // The match, plus some seconds for the menus and the connecting screen.
  const int seconds = 120 - kShorterMatchSeconds + 8;
  ASSERT_EQ(
      Squall("--headless --autoplay --seconds " + std::to_string(seconds) + " --report end.json"),
      0)
      << Log();
  const json end = Read("end.json");
  EXPECT_EQ(end["scene"], "Arena");
  EXPECT_TRUE(Shown(end, "Canvas/ComplitePanel"));
  EXPECT_EQ(Saved(end, SaveKeys::gameCount.name), 1);
}

// The centre of a laid-out element in screen pixels, from a report taken on the same screen.
struct Point {
  float x, y;
};

float CanvasScale(const json& report, const std::string& canvasPath, int width, int height) {
  const json& canvas = Fields(report, canvasPath, "Canvas");
  const float refW = canvas["referenceResolution"][0], refH = canvas["referenceResolution"][1];
  const float match = canvas["matchWidthOrHeight"];
  return std::exp((1 - match) * std::log(width / refW) + match * std::log(height / refH));
}

Point Centre(const json& report, const std::string& path, int width, int height) {
  const json& r = Fields(report, path, "RectTransform");
  // The element's own canvas: the scene's, or the ad kit's panels over it.
  const float scale = CanvasScale(report, path.substr(0, path.find('/')), width, height);
  const json& rect = r["rect"];
  return {
      r["position"][0].get<float>() + (rect[0].get<float>() + rect[2].get<float>() / 2) * scale,
      r["position"][1].get<float>() + (rect[1].get<float>() + rect[3].get<float>() / 2) * scale};
}

// A window (offscreen) with no --scene shows the menu; pointer presses at the buttons' drawn
// centres, read from a headless run's reports, play the same path into a match and back.
TEST_F(NewUserRun, WindowedPointerScriptPlaysTheSamePath) {
  constexpr int kW = 640, kH = 360;  // small: every frame is drawn in software
  const std::string size = " --width 640 --height 360";
  ASSERT_EQ(
      Squall("--headless" + size + " --script " + Fixture("new_user.script") + " --frames 1330"), 0)
      << Log();
  struct Press {
    int frame;
    const char* report;
    const char* path;
  };
  const Press presses[] = {
      {30, "02-named.json", "Canvas/Main/StartButton"},
      {40, "03-shop.json", "Canvas/ColorPage/RightButton"},
      {50, "04-locked.json", "Canvas/ColorPage/UnlockButton"},
      {560, "05-unlocked.json", "Canvas/ColorPage/NextButton"},
      {570, "06-boosted.json", "Canvas/BoostersPage/Card/PlayButton"},
  };
  // Lines by frame; the script runs them in file order.
  std::multimap<int, std::string> lines;
  auto press = [&](int frame, Point p) {
    const std::string at = " " + std::to_string(p.x) + " " + std::to_string(p.y);
    lines.emplace(frame, "down" + at);
    lines.emplace(frame + 1, "up" + at);
  };
  for (const Press& p : presses) press(p.frame, Centre(Read(p.report), p.path, kW, kH));
  // The unlock video: OK on the confirmation, the kit's close button once it has run out, OK on
  // the reward's panel once it has popped in (a panel takes no press while it pops).
  press(80, Centre(Read("04-question.json"), "AdsCanvas/AdsQuestionPanel/OK", kW, kH));
  const AdRect close = AdLayout::CloseButton(kW, kH);
  press(520, {close.x + close.width / 2, close.y + close.height / 2});
  press(542, Centre(Read("05-unlocked.json"), "AdsCanvas/AdsFinishPanel/OkButton", kW, kH));
  press(580, Centre(Read("07-connecting.json"), "Canvas/ChooseLevel/Locations/Arena", kW, kH));
  lines.emplace(620, "report w-connecting.json");
  lines.emplace(720, "report w-match.json");
  lines.emplace(721, "screenshot w-match.png");
  press(730, Centre(Read("08-match.json"), "Canvas/MenuButton", kW, kH));
  lines.emplace(750, "report w-menu.json");
  lines.emplace(751, "quit");
  std::string script = "# pointer presses at drawn centres\n";
  for (const auto& [frame, line] : lines)
    script += "at frame " + std::to_string(frame) + " " + line + "\n";
  fs::remove_all(dir_ / "data");

  ASSERT_EQ(Squall(size + " --script " + Write("pointer.script", script)), 0) << Log();
  EXPECT_EQ(Read("w-connecting.json")["scene"], "Shop");
  EXPECT_TRUE(Shown(Read("w-connecting.json"), "Canvas/Connecting"));
  const json match = Read("w-match.json");
  EXPECT_EQ(match["scene"], "Arena");
  EXPECT_EQ(Saved(match, SaveKeys::colorUnlockedName(1)), 1)
      << "the unlock video was watched through the pointer";
  EXPECT_TRUE(fs::file_size(dir_ / "w-match.png") > 10000);
  EXPECT_EQ(Read("w-menu.json")["scene"], "Menu");
}

}  // namespace
}  // namespace squall
