/*
 * Drives the static AdKit interface frame by frame and checks what an ad does to the screen, the
 * game clock, input and the reward listener. KitFixture resets the kit, installs it on a fresh
 * engine, hands it a local source and starts it; a test then asks for ads and moves time on by
 * hand with Run or RunSeconds. A shown ad comes up and reports as frames run, so many checks
 * depend on exactly how many frames came before them. The kit's state is shared by the whole
 * process, which is why the fixture resets it both before and after use.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/adkit/ad_kit.h"
#include "platform/adkit/ad_layout.h"
#include "platform/adkit/local_ad_source.h"
#include "platform/device/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "tests/platform/ui/ui_fixture.h"

namespace squall {
namespace {

using testing::UiFixture;
using Fill = LocalAdSource::Fill;
using Notes = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kGoodId = "0123456789abcdef0123456789abcdef";
// A quarter of a second is exact in binary, so sums of frames carry no rounding and the clock
// checks can use EXPECT_EQ.
constexpr float kDt = 0.25f;

// A started kit on the local source, over a scene whose whole screen is one button.
struct KitFixture {
  UiFixture ui;
  Button* button = nullptr;
  int clicks = 0;
  Notes notes;

  explicit KitFixture(Fill fill, const std::string& publisherId = kGoodId) {
    ui.engine.SwitchTo(std::make_unique<Scene>("Kit"));
    AdKit::Reset();
    AdKit::Install(ui.engine);
    AdKit::SetSource(std::make_unique<LocalAdSource>(fill));
    // Emptied before Start, so that a rejected publisher id leaves its error as the first entry,
    // where PublisherIdMustBe32LowercaseHex looks for it.
    Log::Clear();
    GameObject* canvas = ui.MakeCanvas("Canvas");
    Image* image = ui.MakeImage("Button", canvas, testing::Fill());
    image->raycastTarget = true;
    button = image->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    AdKit::Start(publisherId, 0);
    AdKit::SetRewardedAdDisplayListener([this](const std::string& state, const std::string& tag) {
      notes.emplace_back(state, tag);
    });
  }
  // A destructor's body runs before the members are destroyed, so the kit is reset while the
  // engine, the notes and the button still exist.
  ~KitFixture() { AdKit::Reset(); }

  void Run(int frames = 1) {
    for (int i = 0; i < frames; ++i) AdKit::RunFrame(ui.engine, kDt);
  }
  // Adding a half rounds to the nearest whole frame instead of cutting down: 1.25 s gives 5.5,
  // hence 5 frames.
  void RunSeconds(float s) { Run(static_cast<int>(s / kDt + 0.5f)); }
  bool HasControl(const std::string& name) const {
    for (const AdControl& c : AdKit::CurrentScreen().controls) {
      if (c.name == name) return true;
    }
    return false;
  }
  // Queues press and release at the middle of the rectangle and runs one frame to deliver both.
  // That frame counts towards any timing in the test.
  void Tap(const AdRect& r) {
    const glm::vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    Input::QueuePointer(PointerEventKind::Down, at);
    Input::QueuePointer(PointerEventKind::Up, at);
    Run();
  }
  // An unknown name gives an empty rectangle, and a tap on it would land at the origin, so tests
  // assert HasControl first.
  AdRect ControlRect(const std::string& name) const {
    for (const AdControl& c : AdKit::CurrentScreen().controls) {
      if (c.name == name) return c.rect;
    }
    return {};
  }
};

// The bad ids each break one rule: upper case, 31 characters, 33 characters, a "g" among 32, and
// nothing at all. A rejected id must leave the kit unstarted, with neither a video nor a banner to
// serve.
TEST(AdKitTest, PublisherIdMustBe32LowercaseHex) {
  const struct {
    const char* id;
    bool serves;
  } cases[] = {
      {kGoodId, true},
      {"0123456789ABCDEF0123456789ABCDEF", false},
      {"0123456789abcdef0123456789abcde", false},
      {"0123456789abcdef0123456789abcdef0", false},
      {"0123456789abcdef0123456789abcdeg", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    KitFixture k(Fill::Always, c.id);
    AdKit::Fetch(AdKind::RewardedVideo);
    EXPECT_EQ(AdKit::started(), c.serves);
    EXPECT_EQ(AdKit::IsAvailable(AdKind::RewardedVideo), c.serves);
    AdKit::ShowBanner({"bottom"});
    EXPECT_EQ(AdKit::CurrentScreen().banner.has_value(), c.serves);
    const bool logged = !Log::Entries().empty() && Log::Entries()[0].level == LogLevel::Error;
    EXPECT_EQ(logged, !c.serves);
  }
}

// A rewarded video: its close button comes after 2 s; closing before its 6 s are up is
// "incomplete", after them "complete"; the listener hears it on the next frame.
TEST(AdKitTest, RewardedVideoOutcomes) {
  const struct {
    const char* name;
    float watch;
    const char* result;
  } cases[] = {{"closed early", 3.0f, AdKit::kResultIncomplete},
               {"watched", 7.0f, AdKit::kResultComplete}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KitFixture k(Fill::Always);
    AdKit::Fetch(AdKind::RewardedVideo);
    AdKit::Show(AdKind::RewardedVideo);
    k.Run();
    EXPECT_FALSE(AdKit::Covering()) << "it takes a moment to come up";
    k.RunSeconds(1.25f);
    EXPECT_TRUE(AdKit::Covering());
    EXPECT_FALSE(k.HasControl("Close")) << "no way out at first";
    // 1.5 s have passed since Show (one frame, then five), so this brings the total to c.watch: 6
    // more frames for 3 s, 22 more for 7 s. The first total lies between the 2 s and 6 s marks,
    // the second beyond both.
    k.RunSeconds(c.watch - 1.5f);
    ASSERT_TRUE(k.HasControl("Close"));
    k.Tap(k.ControlRect("Close"));
    EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::None);
    // The tap's own frame takes the ad down; the outcome is looked for only after one more.
    k.Run();
    EXPECT_EQ(k.notes, (Notes{{"incentivized_ad_displayed", "local-rewarded"},
                              {c.result, "local-rewarded"},
                              {"incentivized_ad_closed", "local-rewarded"}}));
    EXPECT_EQ(k.clicks, 0) << "the tap was the ad's, not the game's";
  }
}

// While a full-screen ad is up the game's clock stands and its UI gets no pointer events.
TEST(AdKitTest, GameStandsStillUnderAnAd) {
  KitFixture k(Fill::Always);
  k.Run(4);
  const double before = k.ui.engine.time();
  AdKit::Show(AdKind::Interstitial);
  k.Run(2);
  ASSERT_TRUE(AdKit::Covering());
  // Of the two frames since Show only the first moved the game clock. This value is the baseline
  // the clock must hold until the ad is gone.
  const double covered = k.ui.engine.time();
  EXPECT_EQ(covered, before + kDt) << "the frame it came up in ran";
  k.Tap({600, 300, 10, 10});
  k.Run(4);
  EXPECT_EQ(k.ui.engine.time(), covered);
  EXPECT_EQ(k.clicks, 0);
  Input::KeyEvent("R", true);
  k.Run();
  EXPECT_FALSE(Input::GetKey("R")) << "keys don't reach the game either";
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // Eight frames have run since Show: two, one for the tap, four, and one for the key. That is 2 s
  // of the time given to RunFrame, which goes on counting for the ad while the engine's time
  // stands.
  ASSERT_TRUE(k.HasControl("Skip")) << "an interstitial may be skipped after 2 s of real time";
  k.Tap(k.ControlRect("Skip"));
  // Five frames run from the tap on, yet the clock gains only four: the frame that takes the tap
  // on "Skip" still belongs to the ad.
  k.Run(4);
  EXPECT_EQ(k.ui.engine.time(), covered + 4 * kDt);
  // The key went down under the ad and was not released, so the game must see it as held once it
  // gets input again.
  EXPECT_TRUE(Input::GetKey("R"));
  k.Tap({600, 300, 10, 10});
  EXPECT_EQ(k.clicks, 1);
  EXPECT_TRUE(k.notes.empty()) << "only rewarded ads are reported";
}

// What a fill mode should give: atOnce is checked straight after Fetch with no frame run, after3s
// twelve frames later.
struct FillCase {
  const char* name;
  Fill fill;
  bool atOnce, after3s;
};

TEST(AdKitTest, LocalFill) {
  const FillCase cases[] = {{"always", Fill::Always, true, true},
                            {"never", Fill::Never, false, false},
                            {"slow", Fill::Slow, false, true}};
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    KitFixture k(c.fill);
    AdKit::Fetch(AdKind::Video);
    EXPECT_EQ(AdKit::IsAvailable(AdKind::Video), c.atOnce);
    k.RunSeconds(3.0f);
    EXPECT_EQ(AdKit::IsAvailable(AdKind::Video), c.after3s);
    // Showing a kind that has no ad loaded must leave the game uncovered, so the "never" case
    // expects false here.
    AdKit::Show(AdKind::Video);
    k.Run(2);
    EXPECT_EQ(AdKit::Covering(), c.after3s);
  }
}

TEST(AdKitTest, NewListenerReplacesTheOld) {
  KitFixture k(Fill::Always);
  int old = 0;
  AdKit::SetRewardedAdDisplayListener([&](const std::string&, const std::string&) { ++old; });
  Notes fresh;
  AdKit::SetRewardedAdDisplayListener(
      [&](const std::string& s, const std::string& t) { fresh.emplace_back(s, t); });
  AdKit::Fetch(AdKind::RewardedVideo);
  AdKit::Show(AdKind::RewardedVideo);
  // Long enough for the video to be reported as displayed but not to be closed, so exactly one
  // note is due.
  k.Run(3);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(fresh.size(), 1u);
}

// The banner keeps its strip: canvases lay out in the rest of the screen.
TEST(AdKitTest, BannerStripIsKeptClear) {
  for (const char* position : {"top", "bottom"}) {
    SCOPED_TRACE(position);
    KitFixture k(Fill::Always);
    const Canvas* canvas = Scene::Running()->objects()[0]->GetComponent<Canvas>();
    AdKit::ShowBanner({position});
    k.Run();
    const float strip = AdLayout::BannerHeight(1280, 720);
    const auto root = canvas->RootLayout().rect;
    EXPECT_FLOAT_EQ(root.height, 720.0f - strip);
    // The layout's y grows upwards from the bottom edge: a bottom banner lifts the root by its own
    // height, while a top one only shortens it and leaves y at 0.
    EXPECT_FLOAT_EQ(root.y, std::string(position) == "bottom" ? strip : 0.0f);
    AdKit::HideBanner();
    // No frame runs after HideBanner, so the layout must give the full height back at once.
    EXPECT_FLOAT_EQ(canvas->RootLayout().rect.height, 720.0f);
  }
}

// The kit's own screen: each kind with its load state, Fetch and Show.
TEST(AdKitTest, MediationTestSuite) {
  // A slow fill keeps "loading" visible for a while; with Fill::Always the video is available as
  // soon as it is fetched. Row 0 is the video's, as the clicks on its controls show.
  KitFixture k(Fill::Slow);
  AdKit::OpenMediationTestSuite();
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::TestSuite);
  EXPECT_EQ(AdKit::CurrentScreen().suiteRows[0].loadState, "idle");
  std::string error;
  ASSERT_TRUE(AdKit::ClickControl("Fetch video", error)) << error;
  k.Run();
  EXPECT_EQ(AdKit::CurrentScreen().suiteRows[0].loadState, "loading");
  k.RunSeconds(3.0f);
  EXPECT_EQ(AdKit::CurrentScreen().suiteRows[0].loadState, "ready");
  ASSERT_TRUE(AdKit::ClickControl("Show video", error)) << error;
  k.Run(3);
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::Video);
  EXPECT_FALSE(AdKit::ClickControl("Show video", error)) << "not on screen under the video";
  k.RunSeconds(5.5f);
  ASSERT_TRUE(AdKit::ClickControl("Close", error)) << error;
  k.Run();
  EXPECT_EQ(AdKit::CurrentScreen().kind, AdScreen::Kind::TestSuite) << "back to the suite";
  ASSERT_TRUE(AdKit::ClickControl("Close test suite", error)) << error;
  k.Run();
  EXPECT_FALSE(AdKit::Covering());
}

}  // namespace
}  // namespace squall
