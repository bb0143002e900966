/*
 * Checks the match HUD against a real loaded scene: clock, score, kill and boost labels, the
 * panels, and the buttons that act on the match. Every test starts from a fresh MatchScene and
 * runs a frame before it looks at the HUD. It then changes the state through gm() or player(),
 * calls UIManager or clicks a button, and reads the result back by object path. Saved values have
 * to be in place before the scene loads, so they go in through the constructor's callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actors/player_controller.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "frontend/localization_base.h"
#include "match_scene.h"
#include "match_ui/ui_manager.h"
#include "platform/device/language.h"
#include "platform/device/log.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace squall {
namespace {

using ::testing::HasSubstr;

constexpr const char* kTimer = "Canvas/TimerPanel/Timer";
constexpr const char* kScore = "Canvas/ScorePanel/Score";
constexpr const char* kKills = "Canvas/KillsPanel/Kills";
constexpr const char* kBoosts = "Canvas/Boosts";

struct ClockCase {
  float minutes, seconds;
  const char* text;
};

// Both parts are truncated toward zero and written with at least two digits.
const ClockCase kClock[] = {
    {9.99f, 59.9f, "09:59"}, {10, 9, "10:09"}, {2, 5.7f, "02:05"},
    {0, 0.4f, "00:00"},      {12, 0, "12:00"}, {0, -0.01f, "00:00"},
};

// UpdateTimerText is called directly, with no frame between setting the clock and reading it, so
// no tick can shift the expected value. The first case drops both fractions: 9.99 and 59.9 give
// "09:59", not "10:60".
TEST(UIManagerTest, ClockText) {
  MatchScene s;
  s.Frame();
  EXPECT_EQ(s.TextAt(kTimer), "02:05");  // the match's own clock after one tick
  for (const ClockCase& c : kClock) {
    SCOPED_TRACE(c.text);
    s.gm().timerMinuts = c.minutes;
    s.gm().timerSeconds = c.seconds;
    UIManager::Instance()->UpdateTimerText();
    EXPECT_EQ(s.TextAt(kTimer), c.text);
  }
}

struct ScoreCase {
  const char* name;
  int levelUps;  // each one multiplies the need score of 30 by 8
  float score;
  SystemLanguage language;
  const char* text;
};

// The match starts at level 1 with a need of 30. One level-up makes that 30 * 8 = 240, and two
// reach the cap, where a translated word replaces the numbers, or nothing when the language has no
// translation.
const ScoreCase kScoreCases[] = {
    {"whole numbers", 0, 12, SystemLanguage::English, "12/30"},
    {"one decimal", 0, 7.5f, SystemLanguage::English, "7.5/30"},
    {"two decimals", 1, 45.25f, SystemLanguage::English, "45.25/240"},
    {"zero after a level-up", 1, 0, SystemLanguage::English, "0/240"},
    {"at the cap", 2, 0, SystemLanguage::English, "max"},
    {"at the cap, Russian", 2, 0, SystemLanguage::Russian, "макс"},
    {"at the cap, other language", 2, 0, SystemLanguage::Other, ""},
};

TEST(UIManagerTest, ScoreText) {
  for (const ScoreCase& c : kScoreCases) {
    SCOPED_TRACE(c.name);
    MatchScene s;
    // Comes after the constructor, which resets the language to English, and before the first
    // frame, so that the HUD starts in the case's language.
    DeviceLanguage::SetOverride(c.language);
    s.Frame();
    for (int i = 0; i < c.levelUps; ++i) s.player().UpdateSize();
    // Set after the level-ups, so the case's own score is the one shown whatever they did to it.
    s.player().SetScore(c.score);
    UIManager::Instance()->UpdateScore();
    EXPECT_EQ(s.TextAt(kScore), c.text);
  }
}

struct KillsCase {
  SystemLanguage language;
  bool tableHasKey;
  const char* text;
};

// The translation carries its own spacing; without one the count stands alone.
const KillsCase kKillsCases[] = {
    {SystemLanguage::English, true, "Kills: 0"},
    {SystemLanguage::Russian, true, "Убито: 0"},
    {SystemLanguage::Other, true, "0"},
    {SystemLanguage::English, false, "0"},
};

TEST(UIManagerTest, KillCountText) {
  for (const KillsCase& c : kKillsCases) {
    SCOPED_TRACE(c.text);
    MatchScene s;
    DeviceLanguage::SetOverride(c.language);
    // The table is emptied before the first frame, because nothing later in this test asks for the
    // kill label to be rewritten.
    if (!c.tableHasKey) LocalizationBase::singleton->elements.clear();
    s.Frame();
    EXPECT_EQ(s.TextAt(kKills), c.text);
  }
}

// The second level-up reaches the cap, whose word is now missing, so the label turns empty instead
// of keeping the old numbers. UpdateSize refreshes the label by itself: no frame or UpdateScore
// call follows it here.
TEST(UIManagerTest, MissingMaxKeyLeavesAnEmptyScore) {
  MatchScene s;
  s.Frame();
  LocalizationBase::singleton->elements.clear();
  s.player().UpdateSize();
  s.player().UpdateSize();
  EXPECT_EQ(s.TextAt(kScore), "");
}

// The in-memory store starts without a saved boost, so the count is 0 and the button is disabled.
// The click is refused with a message naming the reason, and the level stays at 1.
TEST(UIManagerTest, NoBoostsMeansNoLevelPlus) {
  MatchScene s;
  s.Frame();
  EXPECT_FALSE(s.Object("Canvas/LvlPlus")->GetComponent<Button>()->interactable);
  EXPECT_EQ(s.TextAt(kBoosts), "0");
  EXPECT_THAT(s.Click("Canvas/LvlPlus"), HasSubstr("interactable"));
  EXPECT_EQ(s.player().lvl, 1);
}

// Follows two boosts down to none: 2, 1, 0, while the level goes 1, 2, 3 and the score label moves
// from "0/240" to "max". With the last boost gone the button disables itself.
TEST(UIManagerTest, LevelPlusSpendsOneBoost) {
  MatchScene s("Hud", [] { SetSavedInt("LvlBoost", 2); });
  s.Frame();
  EXPECT_EQ(s.TextAt(kBoosts), "2");
  ASSERT_EQ(s.Click("Canvas/LvlPlus"), "");
  EXPECT_EQ(s.player().lvl, 2);
  EXPECT_EQ(s.gm().AddLvlBoost(), 1);
  // The default of -1 tells a key that was never written from a stored count, so this proves the
  // spent boost was saved and not just counted down in memory.
  EXPECT_EQ(Preferences::Current().GetInt(SaveManager::GetKeyProject() + "LvlBoost", -1), 1);
  EXPECT_EQ(s.TextAt(kBoosts), "1");
  EXPECT_EQ(s.TextAt(kScore), "0/240");
  ASSERT_EQ(s.Click("Canvas/LvlPlus"), "");
  EXPECT_EQ(s.TextAt(kBoosts), "0");
  EXPECT_EQ(s.TextAt(kScore), "max");
  EXPECT_FALSE(s.Object("Canvas/LvlPlus")->GetComponent<Button>()->interactable);
}

// The click itself succeeds, since boosts are left and the button is enabled; it is the level cap
// that keeps both the level and the boost count unchanged.
TEST(UIManagerTest, LevelPlusAtTheCapKeepsTheBoost) {
  MatchScene s("Hud", [] { SetSavedInt("LvlBoost", 2); });
  s.Frame();
  s.player().lvl = s.gm().maxLvl;
  ASSERT_EQ(s.Click("Canvas/LvlPlus"), "");
  EXPECT_EQ(s.player().lvl, s.gm().maxLvl);
  EXPECT_EQ(s.gm().AddLvlBoost(), 2);
  EXPECT_EQ(s.TextAt(kBoosts), "2");
}

TEST(UIManagerTest, DeathPanelShowsAndHides) {
  MatchScene s;
  s.Frame();
  GameObject* death = s.Object("Canvas/Death");
  UIManager::Instance()->ShowPanelDeath();
  EXPECT_TRUE(death->activeSelf());
  UIManager::Instance()->HidePanelDeath();
  EXPECT_FALSE(death->activeSelf());
}

// The read-outs hide as whole panels and stay hidden when their labels are rewritten later; the
// boost and menu buttons stay.
TEST(UIManagerTest, CompletePanelHidesTheReadOuts) {
  MatchScene s;
  s.Frame();
  UIManager::Instance()->ComplitePanelShow();
  for (const char* panel : {"Canvas/TimerPanel", "Canvas/KillsPanel", "Canvas/ScorePanel"}) {
    EXPECT_FALSE(s.Object(panel)->activeSelf()) << panel;
  }
  EXPECT_TRUE(s.Object("Canvas/Complete")->activeSelf());
  EXPECT_TRUE(s.Object("Canvas/LvlPlus")->activeSelf());
  EXPECT_TRUE(s.Object("Canvas/Menu")->activeSelf());
  // Only the minutes change; the seconds remain at the 5 of the opening clock, hence "07:05"
  // below.
  s.gm().timerMinuts = 7;
  UIManager::Instance()->UpdateTimerText();
  EXPECT_EQ(s.TextAt(kTimer), "07:05");
  EXPECT_FALSE(s.Object("Canvas/TimerPanel")->activeInHierarchy());
}

// The results panel and the global table take turns, and the menu button is hidden while the table
// is open. Opening twice, or closing what is not open, must change nothing.
TEST(UIManagerTest, GlobalTableOpensAndClosesOnce) {
  MatchScene s;
  s.Frame();
  UIManager::Instance()->ComplitePanelShow();
  GameObject* complete = s.Object("Canvas/Complete");
  GameObject* global = s.Object("Canvas/Global");
  GameObject* menu = s.Object("Canvas/Menu");
  Button* open = s.Object("Canvas/Complete/Open")->GetComponent<Button>();
  Button* close = s.Object("Canvas/Global/Close")->GetComponent<Button>();

  // Invoked directly, past the event system, because the button sits inside the hidden table.
  close->onClick.Invoke();  // not open: nothing happens
  EXPECT_TRUE(complete->activeSelf());
  EXPECT_FALSE(global->activeSelf());
  EXPECT_TRUE(menu->activeSelf());

  ASSERT_EQ(s.Click("Canvas/Complete/Open"), "");
  EXPECT_FALSE(complete->activeSelf());
  EXPECT_TRUE(global->activeSelf());
  EXPECT_FALSE(menu->activeSelf());

  complete->SetActive(true);  // a second open must not touch anything, not even this
  open->onClick.Invoke();
  EXPECT_TRUE(complete->activeSelf());
  // Hidden again so that the check after closing proves that Close brought the panel back.
  complete->SetActive(false);

  ASSERT_EQ(s.Click("Canvas/Global/Close"), "");
  EXPECT_TRUE(complete->activeSelf());
  EXPECT_FALSE(global->activeSelf());
  EXPECT_TRUE(menu->activeSelf());
}

// "Menu" is not among this folder's scenes: the load fails with a clear error and the match
// goes on.
TEST(UIManagerTest, MenuButtonAsksForTheMenu) {
  // The constructor clears the log, so an entry found below comes from this test.
  MatchScene s;
  s.Frame();
  ASSERT_EQ(s.Click("Canvas/Menu"), "");
  bool logged = false;
  for (const LogEntry& e : Log::Entries()) {
    if (e.level == LogLevel::Error && e.text.find("scene 'Menu' does not exist") == 0)
      logged = true;
  }
  EXPECT_TRUE(logged);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Hud");
  // Three frames have now run, about 0.05 s in all, so the clock still shows the same second.
  s.Frame();
  EXPECT_EQ(s.TextAt(kTimer), "02:05");
}

// The level-plus button outlives the HUD that listens to it: a click after the HUD has gone must
// reach nothing (it used to run the freed HUD's handler).
TEST(UIManagerTest, ClickAfterTheHudIsDestroyedReachesNothing) {
  MatchScene s("Hud", [] { SetSavedInt("LvlBoost", 2); });
  s.Frame();
  Destroy(s.Object("Canvas")->GetComponent<UIManager>());
  // Gives the destroy a frame to take effect; the assertion then makes sure the HUD is gone before
  // the click.
  s.Frame();
  ASSERT_EQ(s.Object("Canvas")->GetComponent<UIManager>(), nullptr);
  // The button is still enabled and takes the click, but with no listener left neither the level
  // nor the boosts move.
  ASSERT_EQ(s.Click("Canvas/LvlPlus"), "");
  EXPECT_EQ(s.player().lvl, 1);
  EXPECT_EQ(s.gm().AddLvlBoost(), 2);
  EXPECT_EQ(s.Object("Canvas/LvlPlus")->GetComponent<Button>()->onClick.ListenerCount(), 0u);
}

}  // namespace
}  // namespace squall
