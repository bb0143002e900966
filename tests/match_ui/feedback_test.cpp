// What the player feels of a match: a level-up popup, a floating "+N" for a payout, a kill named
// in a popup and a death named on the death panel, on a small match built in code.
#include <gtest/gtest.h>

#include "core/match_events.h"
#include "match_ui/floating_score.h"
#include "match_ui/match_feedback.h"
#include "match_ui/match_ui_components.h"
#include "match_ui/popup_text.h"
#include "match_ui/score_bar.h"
#include "tests/core/match_fixture.h"

namespace squall {
namespace {

using match::Match;

// A player and one rival "Rival" of the same level on the match's one spawn point, with the
// feedback wired to texts.
struct FeedbackMatch {
  Match m;
  PlayerController* player = nullptr;
  EnemyTornadoController* rival = nullptr;
  Text* levelText = nullptr;
  Text* killText = nullptr;
  Text* killerText = nullptr;
  GameObject* floats = nullptr;

  FeedbackMatch() {
    RegisterMatchUiComponents();
    player = m.AddPlayer({0, 0, 0}, 1);
    rival = m.AddTornado<EnemyTornadoController>("Rival", "Enemy", {0, 0, 0}, 1);
    m.AddGameManager(player);
    m.AddHudScoreText();
    GameObject* o = GameObject::Create("Feedback");
    o->SetActive(false);
    MatchFeedback* feedback = o->AddComponent<MatchFeedback>();
    levelText = Popup(o, "Level");
    killText = Popup(o, "Kill");
    feedback->levelPopup = levelText->GetComponent<PopupText>();
    feedback->killPopup = killText->GetComponent<PopupText>();
    killerText = Match::Child(o, "Killer")->AddComponent<Text>();
    feedback->killerText = killerText;
    floats = Match::Child(o, "Floats");
    for (int i = 0; i < 3; ++i) Match::Child(floats, "Float")->AddComponent<Text>();
    feedback->floaters = floats->AddComponent<FloatingScore>();
    o->SetActive(true);
    m.Frames(2);
  }
  static Text* Popup(GameObject* parent, const char* name) {
    GameObject* o = Match::Child(parent, name);
    Text* text = o->AddComponent<Text>();
    o->AddComponent<PopupText>();
    return text;
  }
  std::string Floating() const {
    for (int i = 0; i < floats->transform()->childCount(); ++i) {
      const Text* t = floats->transform()->GetChild(i)->GetComponent<Text>();
      if (!t->text.empty()) return t->text;
    }
    return "";
  }
};

TEST(MatchFeedbackTest, ALevelUpPopsTheNewLevelForAWhile) {
  FeedbackMatch f;
  EXPECT_FALSE(f.levelText->enabled());
  f.player->UpdateSize();
  f.m.Frames(1);
  EXPECT_TRUE(f.levelText->enabled());
  EXPECT_EQ(f.levelText->text, "LEVEL 2");
  f.m.Frames(180);
  EXPECT_FALSE(f.levelText->enabled());
}

TEST(MatchFeedbackTest, APayoutFloatsTheGain) {
  FeedbackMatch f;
  f.player->SetScore(f.player->Score() + 6.0f);
  MatchEvents::scoreChanged.Invoke(*f.player);  // as a prop's payout raises it
  f.m.Frames(1);
  EXPECT_EQ(f.Floating(), "+6");
}

// Texts in the air never sit on each other: older ones are pushed up by at least a line, a
// text already clear of the others stays where it is.
TEST(MatchFeedbackTest, FloatingTextsInTheAirKeepALineApart) {
  FloatingScore::Floater young, middle, old;
  young.age = 0.1f;
  middle.age = 0.5f;
  old.age = 0.9f;
  struct Case {
    const char* name;
    float youngY, middleY, oldY;  // where each would rise to on its own
    float wantMiddle, wantOld;
  };
  const Case cases[] = {
      {"one spot", 100, 100, 100, 140, 180},
      {"nearly apart", 100, 120, 200, 140, 200},
      {"already apart", 100, 160, 240, 160, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Listed out of age order, as the reused texts are.
    std::vector<FloatingScore::Placed> placed = {
        {&old, {0, c.oldY}}, {&young, {0, c.youngY}}, {&middle, {0, c.middleY}}};
    FloatingScore::Stack(placed, 40.0f);
    ASSERT_EQ(placed[0].floater, &young);
    EXPECT_FLOAT_EQ(placed[0].at.y, c.youngY);
    EXPECT_FLOAT_EQ(placed[1].at.y, c.wantMiddle);
    EXPECT_FLOAT_EQ(placed[2].at.y, c.wantOld);
  }
}

struct SwallowCase {
  const char* name;
  int playerLvl, rivalLvl;
  const char* popup;   // the kill popup, before the rival's name
  const char* killer;  // the death panel's line, before the rival's name
};

TEST(MatchFeedbackTest, KillsAndDeathsNameTheRival) {
  const SwallowCase cases[] = {
      {"the player swallows", 2, 1, "YOU SWALLOWED ", nullptr},
      {"the player is swallowed", 1, 2, nullptr, "Swallowed by "},
  };
  for (const SwallowCase& c : cases) {
    SCOPED_TRACE(c.name);
    FeedbackMatch f;
    f.player->lvl = c.playerLvl;
    f.rival->lvl = c.rivalLvl;
    f.m.Frames(3);
    // The match hands the rival a name of its own list at the start.
    const std::string name = f.rival->playerName;
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(f.killText->enabled() ? f.killText->text : "", c.popup ? c.popup + name + "!" : "");
    EXPECT_EQ(f.killerText->text, c.killer ? c.killer + name : "");
  }
}

struct ProgressCase {
  float score, need;
  int lvl, maxLvl;
  float progress;
};

TEST(ScoreBarTest, ProgressTowardTheNextLevel) {
  const ProgressCase cases[] = {
      {0, 30, 1, 8, 0.0f}, {15, 30, 1, 8, 0.5f}, {45, 30, 1, 8, 1.0f},
      {10, 0, 1, 8, 0.0f}, {5, 30, 8, 8, 1.0f},  {-3, 30, 2, 8, 0.0f},
  };
  for (const ProgressCase& c : cases) {
    EXPECT_FLOAT_EQ(ScoreBar::Progress(c.score, c.need, c.lvl, c.maxLvl), c.progress)
        << c.score << "/" << c.need << " at " << c.lvl;
  }
}

}  // namespace
}  // namespace squall
