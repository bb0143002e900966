/*
 * Drives the menu scene with clicks, key events and direct calls, then checks what it shows and
 * what it leaves in the store. Constructing a MenuScene loads the menu and runs one frame, so the
 * first check sees a started menu. Saves the menu must find at start-up go into the beforeLoad
 * callback. A new scene object starts with an empty store, while a reload inside one object keeps
 * the saves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/save_keys.h"
#include "core/save_manager.h"
#include "frontend/start_menu.h"
#include "game_scenes.h"
#include "platform/device/url.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace squall {
namespace {

constexpr const char* kBar = "Canvas/Main/Progress/Bar/Fill";
constexpr const char* kBarText = "Canvas/Main/Progress/Bar/Count";
constexpr const char* kLevel = "Canvas/Main/Progress/LevelBadge/Level";
constexpr const char* kNameField = "Canvas/Main/NameField";
constexpr const char* kSettings = "Canvas/SettingsPanel";

struct MenuScene : GameScenes {
  explicit MenuScene(const std::function<void()>& beforeLoad = {})
      : GameScenes("Menu", beforeLoad) {
    Frame();
  }
  float Fill() const { return Object(kBar)->GetComponent<Image>()->fillAmount(); }
  InputField& NameField() const { return *Object(kNameField)->GetComponent<InputField>(); }
};

// No count or target means the key is not written at all, unlike a stored 0. The fill is measured
// against shownTarget, the target after the visit.
struct BarCase {
  const char* name;
  std::optional<int> count;
  std::optional<int> target;
  int shownTarget;
  bool targetWritten;
  float fill;
};

// A count that has reached the target raises it by 100 before the bar is filled: 50 of 50 becomes
// 50 of 150, a third full. With 260 of 150 the new target is 250, still below the count, so the
// fill stops at 1 instead of 1.04.
const BarCase kBars[] = {
    {"first launch", std::nullopt, std::nullopt, 50, false, 0.0f},
    {"on the way", 12, 50, 50, false, 12 / 50.0f},
    {"target reached moves by 100", 50, 50, 150, true, 1 / 3.0f},
    {"far past the target moves once per visit", 260, 150, 250, true, 1.0f},
    {"a stored target of 0 is raised before dividing", 0, 0, 100, true, 0.0f},
    {"second target step", 150, 150, 250, true, 150 / 250.0f},
};

TEST(MenuTest, GamesPlayedBarAndItsTargetSteps) {
  for (const BarCase& c : kBars) {
    SCOPED_TRACE(c.name);
    MenuScene s([&] {
      if (c.count) SaveManager::Write(SaveKeys::gameCount, *c.count);
      if (c.target) SaveManager::Write(SaveKeys::gamesTarget, *c.target);
    });
    const int count = c.count.value_or(0);
    EXPECT_EQ(s.TextAt(kBarText), std::to_string(count) + "/" + std::to_string(c.shownTarget));
    EXPECT_NEAR(s.Fill(), c.fill, 1e-5f);
    // An unmoved target must not be written back: on a first launch SavedInt gives its fallback of
    // -1, not the 50 on show.
    EXPECT_EQ(s.SavedInt(SaveKeys::gamesTarget.name),
              c.targetWritten ? c.shownTarget : c.target.value_or(-1));
  }
}

TEST(MenuTest, FirstLaunchShowsDefaultsAndWritesNothing) {
  MenuScene s;
  EXPECT_EQ(s.NameField().text(), "Player");
  EXPECT_EQ(s.TextAt(kLevel), "1");
  EXPECT_EQ(s.TextAt(kBarText), "0/50");
  EXPECT_TRUE(Preferences::Current().List().empty());
}

// The store is new on each call, so the target is carried over by hand: 150 goes to 250, then to
// 350, which 260 games do not reach, so it stays.
TEST(MenuTest, EachVisitMovesAFarTargetOnce) {
  auto visit = [](int target) {
    MenuScene s([&] {
      SaveManager::Write(SaveKeys::gameCount, 260);
      SaveManager::Write(SaveKeys::gamesTarget, target);
    });
    return s.SavedInt(SaveKeys::gamesTarget.name);
  };
  EXPECT_EQ(visit(150), 250);
  EXPECT_EQ(visit(250), 350);
  EXPECT_EQ(visit(350), 350);
}

// The name is saved as typed, with nothing trimmed, and the next visit shows it.
TEST(MenuTest, TypedNameIsSavedAtOnceAndShownNextVisit) {
  MenuScene s;
  ASSERT_EQ(s.Click(kNameField), "");
  // One backspace for each letter of the default name, with press and release in separate frames.
  for (size_t i = 0; i < std::string("Player").size(); ++i) {
    Input::KeyEvent("Backspace", true);
    s.Frame();
    Input::KeyEvent("Backspace", false);
    s.Frame();
  }
  Input::QueueText(" Vasya ");
  s.Frame();
  EXPECT_EQ(Preferences::Current().GetString(std::string(SaveKeys::playerName.name), "?"),
            " Vasya ");
  s.engine.RequestSceneLoad("Menu");
  s.Frame();
  s.Frame();
  EXPECT_EQ(s.NameField().text(), " Vasya ");
}

TEST(MenuTest, EmptyNameIsSavedAsEmpty) {
  MenuScene s;
  s.NameField().SetText("");
  // The "?" would come back if no name had been written, so a saved empty name differs from a
  // missing one.
  EXPECT_EQ(Preferences::Current().GetString(std::string(SaveKeys::playerName.name), "?"), "");
}

TEST(MenuTest, SettingsPanelOpensAndClosesOnlyOnce) {
  MenuScene s;
  StartMenu& menu = *s.Object("Menu")->GetComponent<StartMenu>();
  EXPECT_FALSE(s.Shown(kSettings));
  // Closing a closed panel and, further down, opening an open one must change nothing; after the
  // double open a single click still closes it.
  menu.ClosePrivacyPolicy();
  EXPECT_FALSE(s.Shown(kSettings));
  ASSERT_EQ(s.Click("Canvas/Main/SettingsButton"), "");
  EXPECT_TRUE(s.Shown(kSettings));
  menu.OpenSettingsPanel();
  EXPECT_TRUE(s.Shown(kSettings));
  ASSERT_EQ(s.Click("Canvas/SettingsPanel/Card/CloseButton"), "");
  EXPECT_FALSE(s.Shown(kSettings));
}

TEST(MenuTest, WebButtonsOpenTheirPagesAndStartGoesToTheShop) {
  MenuScene s;
  const StartMenu& menu = *s.Object("Menu")->GetComponent<StartMenu>();
  ASSERT_EQ(s.Click("Canvas/Main/MoreGamesButton"), "");
  EXPECT_EQ(DeviceUrl::Opened().back(), menu.moreGames);
  ASSERT_EQ(s.Click("Canvas/Main/SettingsButton"), "");
  ASSERT_EQ(s.Click("Canvas/SettingsPanel/Card/PrivacyPolicyButton"), "");
  EXPECT_EQ(DeviceUrl::Opened().back(), menu.privacyPolicy);
  ASSERT_EQ(s.Click("Canvas/SettingsPanel/Card/CloseButton"), "");
  ASSERT_EQ(s.Click("Canvas/Main/StartButton"), "");
  EXPECT_EQ(s.loads, std::vector<std::string>{"Shop"});
}

// A scene whose address is not a web page opens nothing.
TEST(MenuTest, BadAddressInTheSceneIsRefused) {
  MenuScene s;
  StartMenu& menu = *s.Object("Menu")->GetComponent<StartMenu>();
  menu.moreGames = "file:///etc/passwd";
  // Comparing sizes keeps pages opened earlier out of the result. The click itself still goes
  // through.
  const size_t before = DeviceUrl::Opened().size();
  ASSERT_EQ(s.Click("Canvas/Main/MoreGamesButton"), "");
  EXPECT_EQ(DeviceUrl::Opened().size(), before);
}

}  // namespace
}  // namespace squall
