#include <string>

#include <gtest/gtest.h>

#include "ads/ad_network_controller.h"
#include "ads/ads_manager.h"
#include "ads_scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace squall {
namespace {

using Fill = LocalAdSource::Fill;

// What a caller's three actions did.
struct Calls {
  int reward = 0, refusal = 0, closeLoad = 0;
  Action Reward() {
    return [this] { ++reward; };
  }
  Action Refusal() {
    return [this] { ++refusal; };
  }
  Action CloseLoad() {
    return [this] { ++closeLoad; };
  }
};

void Click(AdsScene& s, std::string_view path) {
  Button* button = s.At<Button>(path);
  ASSERT_NE(button, nullptr) << path;
  ASSERT_TRUE(button->gameObject()->activeInHierarchy()) << path << " is hidden";
  button->onClick.Invoke();
}

enum class Answer { Ok, No, NoQuestion };
enum class Watch { ToEnd, CloseEarly, Nothing };

struct FlowCase {
  const char* name;
  Fill fill;
  Answer answer;
  Watch watch;
  int reward, refusal;
  const char* panelUp;  // the one result panel up at the end, or nullptr
};

const FlowCase kFlows[] = {
    {"OK, watched to the end", Fill::Always, Answer::Ok, Watch::ToEnd, 1, 0, "Ads/Finish"},
    {"OK, closed early", Fill::Always, Answer::Ok, Watch::CloseEarly, 0, 0, "Ads/NoFinish"},
    {"OK, no fill", Fill::Never, Answer::Ok, Watch::Nothing, 0, 0, "Ads/NoVideo"},
    {"OK, still loading", Fill::Slow, Answer::Ok, Watch::Nothing, 0, 0, "Ads/NoVideo"},
    {"NO", Fill::Always, Answer::No, Watch::Nothing, 0, 1, nullptr},
    {"no question, watched", Fill::Always, Answer::NoQuestion, Watch::ToEnd, 1, 0, "Ads/Finish"},
    {"no question, closed early", Fill::Always, Answer::NoQuestion, Watch::CloseEarly, 0, 0,
     "Ads/NoFinish"},
};

TEST(AdsManagerTest, Flows) {
  for (const FlowCase& c : kFlows) {
    SCOPED_TRACE(c.name);
    AdsScene s("Flow", AdsScene::Local(c.fill));
    s.Run();
    Calls calls;
    if (c.answer == Answer::NoQuestion) {
      AdsManager::ShowRewardedVideoWithoutConfirmation(calls.Reward());
    } else {
      AdsManager::ShowRewardedVideo(calls.Reward(), calls.Refusal(), nullptr, false);
      s.Run();
      EXPECT_TRUE(s.Active("Ads/Question"));
      Click(s, c.answer == Answer::Ok ? "Ads/Question/OK" : "Ads/Question/NO");
    }
    s.Run(4);
    const bool video = AdKit::CurrentScreen().kind == AdScreen::Kind::RewardedVideo;
    EXPECT_EQ(video, c.watch != Watch::Nothing);
    EXPECT_EQ(s.Active("Ads/Load"), video) << "the loading panel stands while the video runs";
    // The video comes up after half a second; its close button 2 s later; it runs 6 s.
    if (c.watch != Watch::Nothing) s.RunSeconds(c.watch == Watch::ToEnd ? 7.5f : 3.0f);
    if (c.watch != Watch::Nothing) s.Press("Close");
    s.Run(4);
    EXPECT_EQ(calls.reward, c.reward);
    EXPECT_EQ(calls.refusal, c.refusal);
    EXPECT_EQ(calls.closeLoad, 0);
    EXPECT_FALSE(s.Active("Ads/Question"));
    EXPECT_FALSE(s.Active("Ads/Load"));
    for (const char* panel : {"Ads/Finish", "Ads/NoFinish", "Ads/NoVideo"}) {
      EXPECT_EQ(s.Active(panel), c.panelUp != nullptr && std::string(panel) == c.panelUp) << panel;
    }
    // A later outcome of nothing in flight runs nothing more.
    s.Run(8);
    EXPECT_EQ(calls.reward, c.reward);
  }
}

// The pop starts from (1.6, 0.5, 1) and comes to rest; the hide ends with the panel off.
TEST(AdsManagerTest, PanelsPopInAndLeaveThroughFuncAnim) {
  AdsScene s("Flow", AdsScene::Local(Fill::Always));
  s.Run();
  AdsManager::ShowRewardedVideo(nullptr, nullptr, nullptr, false);
  Transform* panel = s.Object("Ads/Question")->transform();
  EXPECT_EQ(panel->localScale(), glm::vec3(1.6f, 0.5f, 1.0f));
  s.Run(2);
  EXPECT_EQ(s.At<Animator>("Ads/Question")->state(), Animator::State::Shown);
  EXPECT_EQ(panel->localScale(), glm::vec3(1.0f));
  Click(s, "Ads/Question/NO");
  s.Run();
  EXPECT_TRUE(s.Active("Ads/Question")) << "still fading out";
  s.Run();
  EXPECT_FALSE(s.Active("Ads/Question"));
  EXPECT_FALSE(s.Object("Ads/Question")->activeSelf());
}

TEST(AdsManagerTest, RewardIsChargePicksTheText) {
  for (bool charge : {false, true}) {
    SCOPED_TRACE(charge);
    AdsScene s("Flow", AdsScene::Local(Fill::Always));
    s.Run();
    AdsManager::ShowRewardedVideo(nullptr, nullptr, nullptr, charge);
    EXPECT_EQ(s.Active("Ads/Question/TextCharge"), charge);
    EXPECT_EQ(s.Active("Ads/Question/TextProduct"), !charge);
  }
}

TEST(AdsManagerTest, QuestionSwitchedOffRunsNothing) {
  AdsScene s("Flow", AdsScene::Local(Fill::Always));
  s.Run();
  s.At<AdsManager>("Ads")->isShowPanelQuestion = false;
  Calls calls;
  AdsManager::ShowRewardedVideo(calls.Reward(), calls.Refusal(), calls.CloseLoad(), false);
  s.Run(2);
  EXPECT_EQ(AdsScene::Count(LogLevel::Error, "isShowPanelQuestion = false"), 1);
  EXPECT_FALSE(s.Active("Ads/Question"));
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::None);
  // The variant without confirmation does not care.
  AdsManager::ShowRewardedVideoWithoutConfirmation(calls.Reward());
  s.Run(3);
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::RewardedVideo);
}

// A second request replaces the first one's listeners: the first video's completion runs the
// second request's reward, never the first's.
TEST(AdsManagerTest, SecondRequestTakesOverTheOutcome) {
  AdsScene s("Flow", AdsScene::Local(Fill::Always));
  s.Run();
  Calls first, second;
  AdsManager::ShowRewardedVideoWithoutConfirmation(first.Reward());
  s.Run(3);
  ASSERT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::RewardedVideo);
  // Asked again while the first video plays: no second video can start now.
  AdsManager::ShowRewardedVideoWithoutConfirmation(second.Reward());
  s.Run();
  EXPECT_TRUE(s.Active("Ads/NoVideo"));
  s.RunSeconds(7.5f);
  s.Press("Close");
  EXPECT_EQ(first.reward, 0);
  EXPECT_EQ(second.reward, 1);
  AdNetworkController* controller = AdNetworkController::singleton.get();
  EXPECT_EQ(controller->rewardedVideoComplete.ListenerCount(), 1u) << "kept after the outcome";
}

// "Close" on the loading panel runs the caller's action and hides the panel; the video goes on
// and its outcome still counts.
TEST(AdsManagerTest, LoadingPanelClose) {
  AdsScene s("Flow", AdsScene::Local(Fill::Always));
  s.Run();
  Calls calls;
  AdsManager::ShowRewardedVideo(calls.Reward(), calls.Refusal(), calls.CloseLoad(), false);
  Click(s, "Ads/Question/OK");
  s.Run(2);
  Click(s, "Ads/Load/Close");
  s.Run(3);
  EXPECT_EQ(calls.closeLoad, 1);
  // The game's clock stands while the video is up, so the panel finishes leaving afterwards.
  EXPECT_EQ(s.At<Animator>("Ads/Load")->state(), Animator::State::Hiding);
  s.RunSeconds(7.5f);
  s.Press("Close");
  s.Run(3);
  EXPECT_EQ(calls.reward, 1);
  EXPECT_TRUE(s.Active("Ads/Finish"));
  EXPECT_FALSE(s.Active("Ads/Load"));
}

// A request without a close action keeps the earlier one, unless something cleared it in
// between: a refusal always, an outcome only while the loading panel is switched on.
enum class FirstEnd { Unanswered, Outcome, Refusal };
struct CloseKeptCase {
  const char* name;
  FirstEnd firstEnd;
  bool loadPanelDuringFirst;
  int closeRuns;  // of the first request's close action, on the second request's "Close"
};
const CloseKeptCase kCloseKept[] = {
    {"asked again before an answer", FirstEnd::Unanswered, true, 1},
    {"an outcome with the loading panel on", FirstEnd::Outcome, true, 0},
    {"an outcome with the loading panel off", FirstEnd::Outcome, false, 1},
    {"a refusal", FirstEnd::Refusal, true, 0},
};

TEST(AdsManagerTest, CloseActionCarriesOver) {
  for (const CloseKeptCase& c : kCloseKept) {
    SCOPED_TRACE(c.name);
    AdsScene s("Flow", AdsScene::Local(Fill::Always));
    s.Run();
    AdsManager* manager = s.At<AdsManager>("Ads");
    manager->isShowPanelLoad = c.loadPanelDuringFirst;
    Calls first;
    AdsManager::ShowRewardedVideo(nullptr, nullptr, first.CloseLoad(), false);
    if (c.firstEnd == FirstEnd::Refusal) Click(s, "Ads/Question/NO");
    if (c.firstEnd == FirstEnd::Outcome) {
      Click(s, "Ads/Question/OK");
      s.RunSeconds(3.0f);
      s.Press("Close");
    }
    s.Run(4);
    manager->isShowPanelLoad = true;
    AdsManager::ShowRewardedVideo(nullptr, nullptr, nullptr, false);
    Click(s, "Ads/Question/OK");
    s.Run(2);
    Click(s, "Ads/Load/Close");
    EXPECT_EQ(first.closeLoad, c.closeRuns);
  }
}

// The shop's refusal is CloseCurrentPanelQuestion itself: the question is refused a second time
// without an action and ends hidden. Its "Close" finds no question and does nothing more.
TEST(AdsManagerTest, ShopStyleActions) {
  AdsScene s("Flow", AdsScene::Local(Fill::Always));
  s.Run();
  int rewards = 0;
  auto close = [] { AdsManager::CloseCurrentPanelQuestion(); };
  AdsManager::ShowRewardedVideo([&] { ++rewards; }, close, close, false);
  s.Run();
  Click(s, "Ads/Question/NO");
  EXPECT_FALSE(s.At<AdsManager>("Ads")->showingQuestion());
  s.Run(3);
  EXPECT_FALSE(s.Active("Ads/Question"));
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::None);

  AdsManager::ShowRewardedVideo([&] { ++rewards; }, close, close, false);
  Click(s, "Ads/Question/OK");
  s.Run(2);
  Click(s, "Ads/Load/Close");
  EXPECT_EQ(s.At<Animator>("Ads/Load")->state(), Animator::State::Hiding);
  s.RunSeconds(7.5f);
  s.Press("Close");
  s.Run(3);
  EXPECT_FALSE(s.Active("Ads/Load"));
  EXPECT_EQ(rewards, 1);
}

TEST(AdsManagerTest, WithoutConfirmationHidesAQuestionUp) {
  AdsScene s("Flow", AdsScene::Local(Fill::Always));
  s.Run();
  AdsManager::ShowRewardedVideo(nullptr, nullptr, nullptr, false);
  s.Run(2);
  AdsManager::ShowRewardedVideoWithoutConfirmation(nullptr);
  EXPECT_EQ(s.At<Animator>("Ads/Question")->state(), Animator::State::Hiding);
}

// A completed video with the reward panel switched off still pays.
TEST(AdsManagerTest, RewardWithoutFinishPanel) {
  AdsScene s("Flow", AdsScene::Local(Fill::Always));
  s.Run();
  s.At<AdsManager>("Ads")->isShowPanelFinish = false;
  Calls calls;
  AdsManager::ShowRewardedVideoWithoutConfirmation(calls.Reward());
  s.RunSeconds(7.5f);
  s.Press("Close");
  EXPECT_EQ(calls.reward, 1);
  EXPECT_FALSE(s.Active("Ads/Finish"));
}

// Without an AdsManager the rewarded entries warn and run nothing; the page banner still asks.
TEST(AdsManagerTest, SceneWithoutManager) {
  AdsScene s("Plain", AdsScene::Local(Fill::Always));
  s.Run();
  Calls calls;
  AdsManager::ShowRewardedVideo(calls.Reward(), calls.Refusal(), nullptr, false);
  AdsManager::ShowRewardedVideoWithoutConfirmation(calls.Reward());
  AdsManager::CloseCurrentPanelQuestion();
  s.Run(2);
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::None);
  AdsManager::ShowPageBanner();
  s.Run(3);
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::Video);
  EXPECT_EQ(calls.reward + calls.refusal, 0);
}

}  // namespace
}  // namespace squall
