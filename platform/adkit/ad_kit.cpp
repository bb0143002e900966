/*
 * Runs ads over the game from one shared KitState. RunFrame first advances the kit (queued
 * presses, the source, the ad's clock, the banner, then notifications) and then runs the engine's
 * frame, with zero seconds and input suspended while an ad or the test suite covers the screen.
 * Show takes a creative from the AdSource, CloseShowing settles its outcome, and results reach the
 * game's listener through a queue. CurrentScreen describes what is up, and both pointer handling
 * and automation find their controls in it.
 */
#include "platform/adkit/ad_kit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <thread>
#include <utility>

#include "platform/adkit/ad_layout.h"
#include "platform/adkit/ad_source.h"
#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/event_system.h"
#include "platform/web/http_transfer.h"

namespace squall {

namespace {

using json = nlohmann::ordered_json;

// How each full-screen kind behaves: how long before the player may leave it, and by which
// control.
struct ScreenRule {
  AdKind kind;
  AdScreen::Kind screen;
  float leaveDelay;  // seconds before the control appears
  const char* control;
  const char* controlRu;
  bool countdown;  // a video counts its seconds down
};
constexpr std::array<ScreenRule, 3> kRules = {{
    {AdKind::Video, AdScreen::Kind::Video, 3.0f, "Close", "Закрыть", true},
    {AdKind::RewardedVideo, AdScreen::Kind::RewardedVideo, 2.0f, "Close", "Закрыть", true},
    {AdKind::Interstitial, AdScreen::Kind::Interstitial, 2.0f, "Skip", "Пропустить", false},
}};

// A kind with no rule of its own, such as Banner, gets the video's.
const ScreenRule& RuleOf(AdKind kind) {
  for (const ScreenRule& r : kRules) {
    if (r.kind == kind) return r;
  }
  return kRules[0];
}

constexpr const char* kDisplayed = "incentivized_ad_displayed";
constexpr const char* kClosed = "incentivized_ad_closed";
constexpr const char* kSuiteClose = "Close test suite";

// Indexed by AdKind through Index, so the arrays need one slot for each value of the enum, Banner
// included.
struct Counts {
  std::array<int, 4> shown{}, completed{}, closedEarly{};
};

// An ad takes a moment to come up after Show, as a network's would; the game runs on meanwhile
// (its loading panel is what the player sees then).
constexpr float kOpeningSeconds = 0.5f;

struct Showing {
  AdCreative creative;
  float opening = kOpeningSeconds;  // seconds until it covers the screen
  float elapsed = 0.0f;             // seconds it has been up
};

struct KitState {
  std::unique_ptr<AdSource> source;
  std::string publisherOverride;
  bool started = false;
  AdKit::DisplayListener listener;
  std::deque<std::pair<std::string, std::string>> pending;  // notifications not yet delivered
  std::optional<Showing> showing;
  bool suiteOpen = false;
  bool bannerUp = false;
  bool bannerTop = false;
  std::optional<AdCreative> banner;
  std::vector<std::string> queuedPresses;  // automation clicks, taken at the next frame
  std::string pressedDown;                 // the control under the last pointer down
  Counts counts;
};

// Built on first use and shared by all the functions here.
KitState& State() {
  static KitState state;
  return state;
}

size_t Index(AdKind kind) {
  return static_cast<size_t>(kind);
}

// Uppercase digits are refused as well: only 0-9 and a-f pass.
bool ValidPublisherId(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Only queues. Advance calls the listener later, so the game is never entered from the middle of a
// change to the kit's state.
void Notify(const char* state, const std::string& tag) {
  State().pending.emplace_back(state, tag);
}

// A kind without a countdown counts as watched from the start, so leaving an interstitial is
// always a completion.
bool Watched(const Showing& s) {
  return !RuleOf(s.creative.kind).countdown || s.elapsed >= s.creative.seconds;
}

// Whichever comes first: a 6-second video may be left after its 3-second delay, while a 2-second
// one may be left at 2, being over.
bool MayLeave(const Showing& s) {
  return s.elapsed >= RuleOf(s.creative.kind).leaveDelay || Watched(s);
}

void CloseShowing() {
  KitState& k = State();
  if (!k.showing) return;
  // Copied before the reset, because the outcome and the notifications below still need the
  // creative and its elapsed time.
  const Showing s = *k.showing;
  k.showing.reset();
  const size_t i = Index(s.creative.kind);
  const bool watched = Watched(s);
  ++(watched ? k.counts.completed[i] : k.counts.closedEarly[i]);
  if (watched && k.source) k.source->Record(s.creative, AdSource::Outcome::Completion);
  if (s.creative.kind == AdKind::RewardedVideo) {
    // The result goes ahead of the closed message, so a listener knows whether the reward is due
    // by the time it hears of the closing. Other kinds notify nothing.
    Notify(watched ? AdKit::kResultComplete : AdKit::kResultIncomplete, s.creative.id);
    Notify(kClosed, s.creative.id);
  }
}

std::string SuiteFetchName(AdKind kind) {
  return "Fetch " + std::string(AdKindName(kind));
}
std::string SuiteShowName(AdKind kind) {
  return "Show " + std::string(AdKindName(kind));
}

// A press of one of the kit's own controls.
void Press(const std::string& name) {
  KitState& k = State();
  // An ad that is up offers a single control, so the name needs no check.
  if (k.showing) {
    CloseShowing();
    return;
  }
  if (!k.suiteOpen) return;
  if (name == kSuiteClose) {
    k.suiteOpen = false;
    return;
  }
  for (AdKind kind : kFullScreenKinds) {
    if (name == SuiteFetchName(kind)) AdKit::Fetch(kind);
    if (name == SuiteShowName(kind)) AdKit::Show(kind);
  }
}

void AddSuite(AdScreen& screen, float w, float h) {
  KitState& k = State();
  screen.kind = AdScreen::Kind::TestSuite;
  for (size_t i = 0; i < kFullScreenKinds.size(); ++i) {
    const AdKind kind = kFullScreenKinds[i];
    AdSuiteRow row;
    row.kind = kind;
    // The suite can be opened without a source or before a successful Start, and the row then says
    // which of them is lacking.
    row.loadState = !k.source    ? "no source"
                    : !k.started ? "not started"
                                 : k.source->LoadState(kind);
    row.rect = AdLayout::SuiteRow(w, h, static_cast<int>(i));
    screen.controls.push_back({SuiteFetchName(kind), "Загрузить", AdLayout::SuiteFetch(row.rect)});
    screen.controls.push_back({SuiteShowName(kind), "Показать", AdLayout::SuiteShow(row.rect)});
    screen.suiteRows.push_back(std::move(row));
  }
  screen.controls.push_back({kSuiteClose, "Закрыть", AdLayout::CloseButton(w, h)});
}

// The banner keeps its strip of the screen: the scene's canvases lay out in what is left.
void ReserveBannerStrip() {
  const KitState& k = State();
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  const float strip = k.bannerUp && k.banner ? AdLayout::BannerHeight(w, h) : 0.0f;
  // The first edge is the bottom and the second the top. With no banner up both are 0, which gives
  // the strip back.
  Screen::SetReservedEdges(k.bannerTop ? 0.0f : strip, k.bannerTop ? strip : 0.0f);
}

void FillBanner() {
  KitState& k = State();
  // Does nothing once a banner is held, so calling it each frame records one impression per
  // banner, not one per frame.
  if (!k.bannerUp || k.banner || !k.source) return;
  k.banner = k.source->Banner();
  if (k.banner) k.source->Record(*k.banner, AdSource::Outcome::Impression);
  ReserveBannerStrip();
}

// Moves the kit on by `seconds` and returns how much of that time the game may have.
float Advance(float seconds) {
  KitState& k = State();
  // The queue is emptied before the presses run, so each is handled once.
  for (const std::string& name : std::exchange(k.queuedPresses, {})) Press(name);
  if (k.source) {
    for (const std::string& line : k.source->Advance(seconds)) Log::Warning(line);
  }
  // Opening and watching don't share a frame: with 0.25-second frames the 0.5-second opening takes
  // two, and the third is the first to add to `elapsed`.
  if (k.showing && k.showing->opening > 0.0f) {
    k.showing->opening -= seconds;
    if (k.showing->opening <= 0.0f && k.showing->creative.kind == AdKind::RewardedVideo) {
      Notify(kDisplayed, k.showing->creative.id);
    }
  } else if (k.showing) {
    k.showing->elapsed += seconds;
  }
  FillBanner();
  // Delivered here, on the frame thread, before the game's frame: a listener may start another
  // ad, whose notifications wait for the next frame.
  auto pending = std::exchange(k.pending, {});
  for (const auto& [state, tag] : pending) {
    if (k.listener) {
      // Called through a copy, since the listener may set a new one and so destroy the function
      // while it runs.
      const AdKit::DisplayListener listener = k.listener;
      listener(state, tag);
    }
  }
  // Repeated after the listeners, which may have shown or hidden a banner, and each frame so that
  // the strip follows a change of screen size.
  ReserveBannerStrip();
  // Asked last, so an ad that finished opening in this very frame already stops the game's time.
  return AdKit::Covering() ? 0.0f : seconds;
}

// A press is a down and an up on the same control; sliding off before letting go cancels it.
void HandlePointers() {
  KitState& k = State();
  const AdScreen screen = AdKit::CurrentScreen();
  for (const PointerEvent& e : Input::PointerEvents()) {
    if (e.kind == PointerEventKind::Move) continue;
    std::string under;
    for (const AdControl& c : screen.controls) {
      if (c.rect.Contains(e.position.x, e.position.y)) under = c.name;
    }
    if (e.kind == PointerEventKind::Down) {
      // Stored even when empty, so a press begun outside the controls and released on one does
      // nothing.
      k.pressedDown = under;
    } else if (!under.empty() && under == k.pressedDown) {
      k.pressedDown.clear();
      Press(under);
      return;  // the screen has changed under the remaining events
    }
  }
}

json KindCounts(const std::array<int, 4>& counts) {
  json out = json::object();
  // Goes through the full-screen kinds only, so the Banner slot is left out of the report.
  for (AdKind kind : kFullScreenKinds) out[std::string(AdKindName(kind))] = counts[Index(kind)];
  return out;
}

}  // namespace

// --- what the game calls -------------------------------------------------------------------------

void AdKit::Start(const std::string& publisherId, int) {
  KitState& k = State();
  // A non-empty override wins over the id the game passes.
  const std::string& id = k.publisherOverride.empty() ? publisherId : k.publisherOverride;
  // Everything that fetches or shows hangs on this flag: after a refused id those calls do
  // nothing.
  k.started = ValidPublisherId(id);
  if (!k.started) {
    Log::Error("ad kit: the publisher id is not 32 lowercase hexadecimal characters (got " +
               std::to_string(id.size()) + " characters); no ads will be served");
    return;
  }
  // Interstitials load by themselves; the game fetches videos.
  if (k.source) k.source->Fetch(AdKind::Interstitial);
}

bool AdKit::started() {
  return State().started;
}

void AdKit::OpenMediationTestSuite() {
  State().suiteOpen = true;
}

void AdKit::Fetch(AdKind kind) {
  KitState& k = State();
  // Banners are left out because FillBanner asks the source for them directly.
  if (k.started && k.source && kind != AdKind::Banner) k.source->Fetch(kind);
}

bool AdKit::IsAvailable(AdKind kind) {
  const KitState& k = State();
  // False while another ad is opening or up, which also keeps Show from replacing it.
  return k.started && k.source && !k.showing && k.source->IsAvailable(kind);
}

void AdKit::Show(AdKind kind) {
  KitState& k = State();
  if (!IsAvailable(kind)) return;
  std::optional<AdCreative> creative = k.source->Take(kind);
  if (!creative) return;
  // The kind asked for wins over the creative's own, as the rule, the counts and the notifications
  // go by it: a card marked Video but taken as RewardedVideo still reports a reward.
  creative->kind = kind;
  k.showing = Showing{std::move(*creative)};
  ++k.counts.shown[Index(kind)];
  k.source->Record(k.showing->creative, AdSource::Outcome::Impression);
  // The next one of the kind starts loading at once, as mediation kits do.
  k.source->Fetch(kind);
}

void AdKit::SetRewardedAdDisplayListener(DisplayListener listener) {
  State().listener = std::move(listener);
}

// A banner asked for before the source has one goes up as soon as it has.
void AdKit::ShowBanner(const BannerOptions& options) {
  KitState& k = State();
  if (!k.started || !k.source) return;
  k.bannerUp = true;
  // Drops the banner held so far, so a repeated call asks the source again and records a new
  // impression.
  k.banner.reset();
  k.bannerTop = options.position == "top";
  if (!k.bannerTop && options.position != "bottom") {
    Log::Warning("ad kit: banner position '" + options.position + "' (top, bottom); at the bottom");
  }
  FillBanner();
}

void AdKit::HideBanner() {
  State().bannerUp = false;
  State().banner.reset();
  ReserveBannerStrip();
}

// --- the platform's side -------------------------------------------------------------------------

void AdKit::SetSource(std::unique_ptr<AdSource> source) {
  State().source = std::move(source);
}

AdSource* AdKit::source() {
  return State().source.get();
}

void AdKit::SetPublisherOverride(std::string publisherId) {
  // Read by Start, so it has to be set before that call to take effect.
  State().publisherOverride = std::move(publisherId);
}

void AdKit::RunFrame(Engine& engine, float seconds) {
  const float gameSeconds = Advance(seconds);
  // Set between the two steps: Advance may have opened or closed an ad, and the engine's frame
  // must already see the right input state.
  Input::SetSuspended(Covering());
  engine.RunFrame(gameSeconds);
}

void AdKit::Install(Engine& engine) {
  // Covering is asked at every dispatch, not once here, so pointers go either to the kit or to the
  // game's UI, never to both.
  engine.uiEvents = [] {
    if (Covering()) {
      HandlePointers();
    } else {
      EventSystem::Dispatch();
    }
  };
}

bool AdKit::Covering() {
  const KitState& k = State();
  // An ad still opening doesn't cover yet: the game keeps its time and input until the opening
  // runs out.
  return (k.showing && k.showing->opening <= 0.0f) || k.suiteOpen;
}

// Builds a fresh description from the state on each call. An ad that is up returns early and so
// hides the test suite, while the banner is reported along with either.
AdScreen AdKit::CurrentScreen() {
  const KitState& k = State();
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  AdScreen screen;
  screen.full = {0.0f, 0.0f, w, h};
  if (k.bannerUp && k.banner) {
    screen.banner = k.banner;
    screen.bannerTop = k.bannerTop;
    screen.bannerRect = AdLayout::Banner(w, h, k.bannerTop);
  }
  if (k.showing && k.showing->opening <= 0.0f) {
    const Showing& s = *k.showing;
    const ScreenRule& rule = RuleOf(s.creative.kind);
    screen.kind = rule.screen;
    screen.creative = s.creative;
    screen.elapsed = s.elapsed;
    if (rule.countdown) {
      // Rounded up, so 5.2 seconds left reads 6 and 0 appears only when the video is over.
      screen.secondsLeft =
          static_cast<int>(std::ceil(std::max(0.0f, s.creative.seconds - s.elapsed)));
    }
    if (MayLeave(s)) {
      const AdRect rect = rule.countdown ? AdLayout::CloseButton(w, h) : AdLayout::SkipButton(w, h);
      screen.controls.push_back({rule.control, rule.controlRu, rect});
    }
    return screen;
  }
  if (k.suiteOpen) AddSuite(screen, w, h);
  return screen;
}

// Accepts only a control that is on screen now, and queues it for the next Advance instead of
// pressing at once. True therefore means accepted, not done.
bool AdKit::ClickControl(std::string_view name, std::string& error) {
  const AdScreen screen = CurrentScreen();
  for (const AdControl& c : screen.controls) {
    if (c.name == name) {
      State().queuedPresses.emplace_back(name);
      return true;
    }
  }
  error = "ad kit: no control '" + std::string(name) + "' on screen";
  if (screen.kind == AdScreen::Kind::None) error += " (no ad is up)";
  return false;
}

void AdKit::WaitForSource(float maxSeconds) {
  // A page's transfers move on only between frames: waiting here would only stall it.
  if constexpr (!kHttpOnWorkerThread) return;
  // Measured on the steady clock, so a change of the system time can't stretch or cut the wait.
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(maxSeconds * 1000.0f));
  KitState& k = State();
  while (k.source && std::chrono::steady_clock::now() < until) {
    // Advanced by zero seconds: transfers can finish while the source's own timing stands still.
    for (const std::string& line : k.source->Advance(0.0f)) Log::Warning(line);
    if (!k.source->Busy()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

nlohmann::ordered_json AdKit::StateJson() {
  const KitState& k = State();
  // Picked by the numeric value of AdScreen::Kind, so the names must keep the order of that enum.
  static constexpr std::array<const char*, 5> kScreenNames = {"none", "video", "rewarded",
                                                              "interstitial", "test suite"};
  const AdScreen screen = CurrentScreen();
  json out;
  out["source"] = k.source ? json(k.source->Name()) : json(nullptr);
  out["started"] = k.started;
  out["screen"] = kScreenNames[static_cast<size_t>(screen.kind)];
  if (k.showing && k.showing->opening > 0.0f) out["opening"] = AdKindName(k.showing->creative.kind);
  if (screen.creative) {
    out["creative"] = screen.creative->id;
    out["title"] = screen.creative->title;
    // Rounded to hundredths for a readable report: 2.3456 becomes 2.35.
    out["elapsed"] = std::round(screen.elapsed * 100.0f) / 100.0f;
    out["secondsLeft"] = screen.secondsLeft;
  }
  json controls = json::array();
  for (const AdControl& c : screen.controls) controls.push_back(c.name);
  out["controls"] = controls;
  json available = json::object();
  for (AdKind kind : kFullScreenKinds) available[std::string(AdKindName(kind))] = IsAvailable(kind);
  out["available"] = available;
  out["banner"] = screen.banner ? json{{"position", screen.bannerTop ? "top" : "bottom"},
                                       {"creative", screen.banner->id}}
                                : json(nullptr);
  out["shown"] = KindCounts(k.counts.shown);
  out["completed"] = KindCounts(k.counts.completed);
  out["closedEarly"] = KindCounts(k.counts.closedEarly);
  out["hasListener"] = static_cast<bool>(k.listener);
  return out;
}

// Replacing the state drops the source, listener, counts and any ad at once. The reserved edges
// and the input suspension live outside it, so they are undone separately.
void AdKit::Reset() {
  State() = KitState{};
  Screen::SetReservedEdges(0.0f, 0.0f);
  Input::SetSuspended(false);
}

}  // namespace squall
