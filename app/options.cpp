#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace squall {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<T>(v);
    return true;
  } else {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

using Setter = std::function<std::string(Options&, const std::string&)>;

template <class T, class Check>
Setter Number(std::optional<T> Options::*field, Check check, const char* what) {
  return [=](Options& o, const std::string& v) -> std::string {
    T value{};
    if (!ParseNumber(v, value) || !check(value)) return std::string("expects ") + what;
    o.*field = value;
    return "";
  };
}

Setter Text(std::string Options::*field) {
  return [=](Options& o, const std::string& v) -> std::string {
    if (v.empty()) return "expects a value";
    o.*field = v;
    return "";
  };
}

Setter Size(int Options::*field) {
  return [=](Options& o, const std::string& v) -> std::string {
    int value = 0;
    if (!ParseNumber(v, value) || value < 16 || value > 16384) return "expects pixels (16-16384)";
    o.*field = value;
    return "";
  };
}

// Options that take a value, as a table: name → how it is read.
const std::map<std::string, Setter>& ValueOptions() {
  static const std::map<std::string, Setter> table = {
      {"--scene", Text(&Options::scene)},
      {"--scene-file", Text(&Options::sceneFile)},
      {"--data-dir", Text(&Options::dataDir)},
      {"--assets", Text(&Options::assetDir)},
      {"--seed", Number(
                     &Options::seed, [](uint64_t) { return true; }, "a whole number")},
      {"--dt", Number(
                   &Options::dt, [](float v) { return v > 0 && v <= 1; },
                   "seconds per frame (0 < dt <= 1)")},
      {"--frames", Number(
                       &Options::frames, [](long v) { return v >= 0; }, "a frame count")},
      {"--seconds", Number(
                        &Options::seconds, [](double v) { return v >= 0; }, "seconds")},
      {"--script", Text(&Options::script)},
      {"--report", Text(&Options::report)},
      {"--board", Text(&Options::boardUrl)},
      {"--screenshot", Text(&Options::screenshot)},
      {"--screenshot-frame",
       Number(
           &Options::screenshotFrame, [](long v) { return v >= 0; }, "a frame number")},
      {"--width", Size(&Options::width)},
      {"--height", Size(&Options::height)},
      {"--lang",
       [](Options& o, const std::string& v) -> std::string {
         if (v != "ru" && v != "en") return "expects ru or en";
         o.lang = v;
         return "";
       }},
  };
  return table;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  if (argc > 1 && std::strcmp(argv[1], "prefs") == 0) {
    for (i = 2; i < argc; ++i) options.prefsCommand.emplace_back(argv[i]);
    options.prefsCommand.insert(options.prefsCommand.begin(), "prefs");
    // The data folder may still be given among the prefs words.
    for (size_t k = 1; k + 1 < options.prefsCommand.size(); ++k) {
      if (options.prefsCommand[k] == "--data-dir") {
        options.dataDir = options.prefsCommand[k + 1];
        options.prefsCommand.erase(options.prefsCommand.begin() + k,
                                   options.prefsCommand.begin() + k + 2);
        break;
      }
    }
    return {options, "", false};
  }
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return {std::nullopt, "", true};
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    if (arg == "--autoplay") {
      options.autoplay = true;
      // An optional style follows: "human" (the default) or "greedy".
      if (i + 1 < argc &&
          (std::string(argv[i + 1]) == "greedy" || std::string(argv[i + 1]) == "human")) {
        options.autoplayGreedy = std::string(argv[++i]) == "greedy";
      }
      continue;
    }
    if (arg == "--quiet") {
      options.verbose = 0;
      continue;
    }
    if (arg == "--verbose") {
      options.verbose = 2;
      continue;
    }
    auto it = ValueOptions().find(arg);
    if (it == ValueOptions().end()) return {std::nullopt, "unknown option '" + arg + "'", false};
    if (i + 1 >= argc) return {std::nullopt, "option " + arg + " expects a value", false};
    const std::string problem = it->second(options, argv[++i]);
    if (!problem.empty()) {
      return {std::nullopt, "option " + arg + " " + problem + " (got '" + argv[i] + "')", false};
    }
  }
  if (!options.scene.empty() && !options.sceneFile.empty()) {
    return {std::nullopt, "options --scene and --scene-file exclude each other", false};
  }
  return {options, "", false};
}

const char* UsageText() {
  return R"(usage: squall [options]
       squall prefs get KEY --type int|float|string
       squall prefs set KEY VALUE --type int|float|string
       squall prefs delete KEY
       squall prefs list

  --headless            run the same frame loop with no window and nothing drawn
  --scene NAME          scene to open (default Menu)
  --scene-file PATH     open a scene file instead
  --data-dir DIR        saved progress folder (default ~/.local/share/squall)
  --seed N              seed of the random source
  --dt SECONDS          fixed frame time (headless default 1/60)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of game time
  --script PATH         run an automation script (docs/automation.md)
  --report PATH         write the state report when the run stops
  --lang ru|en          device language override
  --board URL           leader-table service (default $SQUALL_BOARD_URL or http://127.0.0.1:8787)
  --autoplay [human|greedy]  a stand-in player: human plays from what the screen shows,
                        with a reaction time and aim error; greedy heads for the nearest prop
  --screenshot PATH     write a PNG of what the player sees (with --screenshot-frame N)
  --width W --height H  window size in pixels (default 1280 x 720)
  --quiet | --verbose   log echo on stderr: nothing | everything
)";
}

}  // namespace squall
