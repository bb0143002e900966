/*
 * Plays through the shop scene: the colour carousel, the boosters page, the boost offer and the
 * choice of a location, with the ad kit running the rewarded videos. A ShopScene loads the shop
 * and runs two frames before a test touches it. Some steps press buttons through the event system,
 * others call ShopPanel directly and so do not depend on a button being reachable. The store lives
 * across a reload within one test, which therefore stands for the player's next visit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_keys.h"
#include "core/save_manager.h"
#include "frontend/shop_panel.h"
#include "game_scenes.h"
#include "platform/fx/particle_system.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"

namespace squall {
namespace {

constexpr const char* kColor = "Canvas/ColorPage";
constexpr const char* kRight = "Canvas/ColorPage/RightButton";
constexpr const char* kLeft = "Canvas/ColorPage/LeftButton";
constexpr const char* kUnlock = "Canvas/ColorPage/UnlockButton";
constexpr const char* kNext = "Canvas/ColorPage/NextButton";
constexpr const char* kBoosters = "Canvas/BoostersPage";
constexpr const char* kBoost = "Canvas/BoostersPage/Card/BoostButton";
constexpr const char* kRaised = "Canvas/BoostersPage/Card/RaisedStartButton";
constexpr const char* kPlay = "Canvas/BoostersPage/Card/PlayButton";
constexpr const char* kChoose = "Canvas/ChooseLevel";
constexpr const char* kPlus = "Canvas/TopBar/Boosts/PlusButton";
constexpr const char* kPlusPanel = "Canvas/PlusPanel";
constexpr const char* kCount = "Canvas/TopBar/Boosts/Count";
// The ad dialogs hang under a root of their own, so their paths do not start at the shop's Canvas.
constexpr const char* kQuestionOk = "AdsCanvas/AdsQuestionPanel/OK";
constexpr const char* kQuestionNo = "AdsCanvas/AdsQuestionPanel/NO";
constexpr const char* kFinishOk = "AdsCanvas/AdsFinishPanel/OkButton";

enum class Answer { Watch, CloseEarly, No };

struct ShopScene : GameScenes {
  explicit ShopScene(const std::function<void()>& beforeLoad = {})
      : GameScenes("Shop", beforeLoad) {
    Frames(2);
  }
  ShopPanel& shop() const { return *Object("Shop")->GetComponent<ShopPanel>(); }
  bool NextInteractable() const { return Object(kNext)->GetComponent<Button>()->interactable; }
  glm::vec4 Preview() const {
    return Object("Preview")->GetComponent<ParticleSystem>()->startColor();
  }

  // Presses a video button of the shop and answers its confirmation.
  void BuyWithVideo(const char* button, Answer answer) {
    // A failed ASSERT leaves just this helper, not the test that called it, so later checks in the
    // test still run. The finish panel comes up after a video watched to the end and has to be
    // confirmed; after an early close no button is pressed here.
    ASSERT_EQ(Press(button), "");
    Frames(20);  // the confirmation pops in
    ASSERT_EQ(Press(answer == Answer::No ? kQuestionNo : kQuestionOk), "");
    if (answer == Answer::No) return Frames(20);
    WatchVideo(answer == Answer::Watch);
    if (answer == Answer::Watch) {
      ASSERT_EQ(Press(kFinishOk), "");
    }
    Frames(20);  // the result panel leaves
  }
};

TEST(ShopTest, FirstVisitUnlocksColourZeroAndShowsIt) {
  ShopScene s;
  EXPECT_EQ(s.SavedInt(SaveKeys::colorUnlockedName(0)), 1);
  EXPECT_EQ(s.shop().CurrentIndex(), 0);
  EXPECT_FALSE(s.Shown(kUnlock));
  EXPECT_TRUE(s.NextInteractable());
  EXPECT_EQ(s.Preview(), s.shop().tornadoColors[0]);
  EXPECT_GE(s.shop().tornadoColors.size(), 8u);
}

struct WrapCase {
  size_t colours;
  const char* moves;  // R right, L left
  int index;
};

// The index starts at 0 and wraps both ways: with 3 colours, "LL" goes 0, 2, 1. A single colour
// stays at 0 whichever way it is moved.
const WrapCase kWraps[] = {
    {10, "L", 9}, {10, "RRRRRRRRRR", 0}, {10, "RRL", 1}, {10, "LR", 0},
    {1, "R", 0},  {1, "L", 0},           {3, "RRR", 0},  {3, "LL", 1},
};

TEST(ShopTest, CarouselWrapsAtBothEnds) {
  for (const WrapCase& c : kWraps) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours, " + c.moves);
    ShopScene s;
    // Cuts or pads the scene's own list to the wanted length before any move, so the cases do not
    // depend on how many colours the scene holds.
    s.shop().tornadoColors.resize(c.colours, glm::vec4(0.5f));
    for (const char* m = c.moves; *m != '\0'; ++m) {
      if (*m == 'R') s.shop().RightButton();
      if (*m == 'L') s.shop().LeftButton();
    }
    EXPECT_EQ(s.shop().CurrentIndex(), c.index);
    EXPECT_EQ(s.Preview(), s.shop().tornadoColors[static_cast<size_t>(c.index)]);
  }
}

TEST(ShopTest, LockedColourOffersItsVideoAndBlocksGoingOn) {
  ShopScene s;
  ASSERT_EQ(s.Press(kRight), "");
  EXPECT_TRUE(s.Shown(kUnlock));
  EXPECT_FALSE(s.NextInteractable());
  EXPECT_EQ(s.Press(kNext), "click Canvas/ColorPage/NextButton: it is not interactable");
  ASSERT_EQ(s.Press(kLeft), "");
  EXPECT_FALSE(s.Shown(kUnlock));
  EXPECT_TRUE(s.NextInteractable());
}

// The boost test uses these cases too; there unlocked means that the reward was given.
struct UnlockCase {
  const char* name;
  Answer answer;
  bool unlocked;
};

const UnlockCase kUnlocks[] = {
    {"watched to the end", Answer::Watch, true},
    {"closed early", Answer::CloseEarly, false},
    {"declined", Answer::No, false},
};

// The unlock is kept under the colour's own key, so it is still there on the next visit.
TEST(ShopTest, UnlockVideoUnlocksTheColourForGood) {
  for (const UnlockCase& c : kUnlocks) {
    SCOPED_TRACE(c.name);
    ShopScene s;
    ASSERT_EQ(s.Press(kRight), "");
    s.BuyWithVideo(kUnlock, c.answer);
    EXPECT_EQ(s.SavedInt(SaveKeys::colorUnlockedName(1), 0), c.unlocked ? 1 : 0);
    EXPECT_EQ(s.Shown(kUnlock), !c.unlocked);
    EXPECT_EQ(s.NextInteractable(), c.unlocked);
    // The reload puts the carousel back on colour 0, so one step right is needed to reach colour 1
    // and ask whether its unlock was kept.
    s.engine.RequestSceneLoad("Shop");
    s.Frames(2);
    EXPECT_EQ(s.shop().CurrentIndex(), 0);
    s.shop().RightButton();
    EXPECT_EQ(s.shop().OpenCheck(), c.unlocked);
  }
}

// The reward goes to the colour on show when it arrives.
TEST(ShopTest, UnlockRewardTakesTheColourOnShowThen) {
  ShopScene s;
  // The video is asked for while colour 1 is on show, but the carousel moves on to colour 2 before
  // the question is answered. Colour 2 gets the unlock and colour 1 stays locked.
  s.shop().RightButton();
  s.shop().AdsButton();
  s.shop().RightButton();
  s.Frames(20);
  ASSERT_EQ(s.Press(kQuestionOk), "");
  s.WatchVideo();
  EXPECT_EQ(s.SavedInt(SaveKeys::colorUnlockedName(1), 0), 0);
  EXPECT_EQ(s.SavedInt(SaveKeys::colorUnlockedName(2), 0), 1);
}

TEST(ShopTest, BoostVideoAddsExactlyOne) {
  for (const UnlockCase& c : kUnlocks) {
    SCOPED_TRACE(c.name);
    // Starting from 4 tells adding one from simply storing 1: a watched video gives 5, and the
    // other two answers leave 4.
    ShopScene s([] { SaveManager::Write(SaveKeys::levelBoosts, 4); });
    ASSERT_EQ(s.Press(kNext), "");
    EXPECT_TRUE(s.Shown(kBoosters));
    EXPECT_FALSE(s.Shown(kColor));
    s.BuyWithVideo(kBoost, c.answer);
    EXPECT_EQ(s.SavedInt(SaveKeys::levelBoosts.name), c.unlocked ? 5 : 4);
    EXPECT_EQ(s.TextAt(kCount), c.unlocked ? "5" : "4");
    EXPECT_TRUE(s.Shown(kBoosters));
  }
}

TEST(ShopTest, RaisedStartVideoSetsTheFlagAndPlays) {
  ShopScene s;
  ASSERT_EQ(s.Press(kNext), "");
  s.BuyWithVideo(kRaised, Answer::Watch);
  EXPECT_EQ(s.SavedInt(SaveKeys::boostedStart.name), 1);
  EXPECT_TRUE(s.Shown(kChoose));
  EXPECT_FALSE(s.Shown(kBoosters));
  // The colour on show is saved on this way into the game too, without a press on Play.
  EXPECT_FLOAT_EQ(SaveManager::Read(SaveKeys::tornadoRed), s.shop().tornadoColors[0].r);
}

// The colour is saved without its alpha; coming back shows colour 0 again while the saved
// colour stays the one played with.
TEST(ShopTest, PlaySavesTheColourOnShowWithoutAlpha) {
  ShopScene s;
  // The three parts are exact in binary, so they can be compared with plain equality after saving.
  // The alpha of 0.4 reaches the preview but is not stored, which is why ColorTornado gives 1 for
  // it at the end.
  s.shop().tornadoColors[3] = {0.25f, 0.5f, 0.75f, 0.4f};
  for (int i = 0; i < 3; ++i) s.shop().RightButton();
  // Unlocks colour 3 without a video; the next button would otherwise be blocked. With colour 0
  // that makes the two unlock flags counted below.
  s.shop().OpenItem();
  EXPECT_EQ(s.Preview().a, 0.4f);
  ASSERT_EQ(s.Press(kNext), "");
  ASSERT_EQ(s.Press(kPlay), "");
  EXPECT_TRUE(s.Shown(kChoose));
  PreferenceStore& store = Preferences::Current();
  EXPECT_EQ(SaveManager::Read(SaveKeys::tornadoRed), 0.25f);
  EXPECT_EQ(SaveManager::Read(SaveKeys::tornadoGreen), 0.5f);
  EXPECT_EQ(SaveManager::Read(SaveKeys::tornadoBlue), 0.75f);
  EXPECT_EQ(store.List().size(), 5u) << "three colour parts, two unlock flags, nothing else";
  s.engine.RequestSceneLoad("Shop");
  s.Frames(2);
  EXPECT_EQ(s.shop().CurrentIndex(), 0);
  EXPECT_EQ(SaveManager::Read(SaveKeys::tornadoBlue), 0.75f);
  EXPECT_EQ(s.shop().ColorTornado(), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
}

// Each completed offer video adds one boost and closes the panel; no closes it.
TEST(ShopTest, OfferPanelAddsOneBoostPerWatchedVideo) {
  ShopScene s;
  // The boost is added and the offer closed as soon as the video completes, before the finish
  // panel is confirmed. That panel then gets 20 frames to leave before the plus button is pressed
  // again.
  for (int round = 1; round <= 2; ++round) {
    ASSERT_EQ(s.Press(kPlus), "");
    EXPECT_TRUE(s.Shown(kPlusPanel));
    ASSERT_EQ(s.Press("Canvas/PlusPanel/Card/YesButton"), "");
    s.WatchVideo();
    EXPECT_EQ(s.SavedInt(SaveKeys::levelBoosts.name), round);
    EXPECT_FALSE(s.Shown(kPlusPanel));
    ASSERT_EQ(s.Press(kFinishOk), "");
    s.Frames(20);
  }
  ASSERT_EQ(s.Press(kPlus), "");
  ASSERT_EQ(s.Press("Canvas/PlusPanel/Card/YesButton"), "");
  s.WatchVideo(false);
  EXPECT_EQ(s.SavedInt(SaveKeys::levelBoosts.name), 2);
  EXPECT_TRUE(s.Shown(kPlusPanel)) << "an unfinished video leaves the offer open";
  s.Frames(20);
  ASSERT_EQ(s.Press("AdsCanvas/AdsNoFinishPanel/OkButton"), "");
  s.Frames(20);
  ASSERT_EQ(s.Press("Canvas/PlusPanel/Card/NoButton"), "");
  EXPECT_FALSE(s.Shown(kPlusPanel));
}

TEST(ShopTest, LocationButtonLoadsThroughTheConnectingScreen) {
  ShopScene s;
  ASSERT_EQ(s.Press(kNext), "");
  ASSERT_EQ(s.Press(kPlay), "");
  ASSERT_EQ(s.Press("Canvas/ChooseLevel/Locations/Arena"), "");
  EXPECT_FALSE(s.Shown(kChoose));
  EXPECT_TRUE(s.Shown("Canvas/Connecting"));
  // The press has already run a frame, so an empty list shows that the load waits behind the
  // connecting screen; it must then come within 200 frames.
  EXPECT_TRUE(s.loads.empty());
  EXPECT_TRUE(s.RunUntilLoaded("Arena", 200));
}

TEST(ShopTest, MenuButtonGoesBack) {
  ShopScene s;
  ASSERT_EQ(s.Press("Canvas/TopBar/MenuButton"), "");
  EXPECT_EQ(s.loads, std::vector<std::string>{"Menu"});
}

}  // namespace
}  // namespace squall
