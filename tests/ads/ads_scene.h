#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_components.h"
#include "frontend/frontend_components.h"
#include "platform/adkit/ad_kit.h"
#include "platform/adkit/ad_source.h"
#include "platform/adkit/local_ad_source.h"
#include "platform/data/scene_components.h"
#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_components.h"
#include "tests/support/scene_run.h"

namespace squall {

// A source whose fill is set per kind by the test: ready kinds stay ready after a show.
class FixedAdSource : public AdSource {
 public:
  std::array<bool, 4> ready{};
  std::string Name() const override { return "fixed"; }
  void Fetch(AdKind) override {}
  bool IsAvailable(AdKind kind) const override { return ready[static_cast<size_t>(kind)]; }
  std::optional<AdCreative> Take(AdKind kind) override {
    if (!IsAvailable(kind)) return std::nullopt;
    return LocalAdSource::BuiltIn(kind);
  }
  std::optional<AdCreative> Banner() override { return LocalAdSource::BuiltIn(AdKind::Banner); }
  std::vector<std::string> Advance(float) override { return {}; }
  void Record(const AdCreative&, Outcome) override {}
  std::string LoadState(AdKind kind) const override { return IsAvailable(kind) ? "ready" : "idle"; }
};

// A scene from tests/ads/scenes (or, with `folder`, any scenes folder) under a fresh engine and a
// fresh ad kit with the given source; records every scene load.
struct AdsScene : support::SceneRun {
  static constexpr float kDt = 0.25f;  // exact in binary: timers land on whole frames

  explicit AdsScene(std::string_view name, std::unique_ptr<AdSource> source,
                    std::string folder = std::string(SQUALL_SOURCE_DIR) + "/tests/ads/scenes")
      : SceneRun(std::move(folder)) {
    RegisterSceneComponents();
    RegisterUiComponents();
    RegisterFrontendComponents();
    RegisterAdsComponents();
    Screen::SetSize(1280, 720);
    Input::Reset();
    EventSystem::Reset();
    AdKit::Reset();
    AdKit::SetSource(std::move(source));
    AdKit::Install(engine);
    Log::Clear();
    Open(name);
  }
  ~AdsScene() { AdKit::Reset(); }

  static std::unique_ptr<AdSource> Local(LocalAdSource::Fill fill) {
    return std::make_unique<LocalAdSource>(fill);
  }

  // Frames through the kit, as the game runs them.
  void Run(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) AdKit::RunFrame(engine, dt);
  }
  void RunSeconds(float seconds) { Run(static_cast<int>(seconds / kDt + 0.5f)); }

  // Presses an ad-kit control and lets the outcome arrive.
  void Press(std::string_view control) {
    std::string error;
    ASSERT_TRUE(AdKit::ClickControl(control, error)) << error;
    Run(2);
  }

  static int Count(LogLevel level, std::string_view text) {
    int n = 0;
    for (const LogEntry& e : Log::Entries()) n += e.level == level && e.text == text ? 1 : 0;
    return n;
  }
};

}  // namespace squall
