#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace squall {

// The command line of `squall` (docs/automation.md).
struct Options {
  bool headless = false;
  std::string scene;      // empty: "Menu"
  std::string sceneFile;  // --scene-file PATH
  std::string dataDir;    // empty: the XDG data folder
  std::string assetDir;   // empty: the scenes folder of this build
  std::optional<uint64_t> seed;
  std::optional<float> dt;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string script;
  std::string report;
  std::optional<std::string> lang;  // "ru" or "en"
  std::string boardUrl;
  std::string ads;          // ad source: "house" (default), "always", "never", "slow"
  std::string adPublisher;  // empty: $SQUALL_AD_PUBLISHER_ID, else the build's id
  bool autoplay = false;
  bool autoplayGreedy = false;  // --autoplay greedy: the all-seeing nearest-prop player
  std::string screenshot;
  std::optional<long> screenshotFrame;
  int width = 1280;
  int height = 720;
  RenderQuality quality = RenderQuality::Auto;  // --quality auto|full|low
  // With quality auto: judged by the first seconds' frame times (the browser build's choice).
  bool qualityByFrameTime = false;
  int verbose = 1;

  // `squall prefs ...`: the development key tools instead of the game.
  std::vector<std::string> prefsCommand;
};

struct ParseResult {
  std::optional<Options> options;  // empty on error or --help
  std::string error;               // names the option at fault
  bool help = false;
};

ParseResult ParseOptions(int argc, char** argv);
const char* UsageText();

}  // namespace squall
