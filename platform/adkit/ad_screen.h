#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/adkit/ad_creative.h"

namespace squall {

// A rectangle in screen pixels from the lower-left corner.
struct AdRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// A button the kit draws itself and takes pointer presses on.
struct AdControl {
  std::string name;  // also its label in English; "Close", "Skip", "Fetch video", "Show video"
  std::string labelRu;
  AdRect rect;
};

// One row of the mediation test suite.
struct AdSuiteRow {
  AdKind kind = AdKind::Video;
  std::string loadState;  // "idle", "loading", "ready", "no source"
  AdRect rect;
};

// What the kit shows right now, laid out for the screen: everything a drawer needs.
struct AdScreen {
  enum class Kind { None, Video, RewardedVideo, Interstitial, TestSuite };
  Kind kind = Kind::None;
  AdRect full;                         // the whole screen
  std::optional<AdCreative> creative;  // the ad being shown
  float elapsed = 0.0f;                // seconds it has been up
  int secondsLeft = 0;                 // video countdown; 0 once watched
  std::vector<AdControl> controls;     // Close / Skip, or the test suite's buttons
  std::vector<AdSuiteRow> suiteRows;
  std::optional<AdCreative> banner;  // the banner strip, when one is up
  AdRect bannerRect;
  bool bannerTop = false;
};

}  // namespace squall
