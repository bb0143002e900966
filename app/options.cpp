/*
 * Turns argv into an Options value, an error message or a request for help. Words are read left to
 * right: flags are handled in the loop, options with a value go through a table of setters, and
 * the word prefs hands the rest to a separate reader. A setter returns an empty string once the
 * value is stored, otherwise the reason, which the loop joins to the option's name. The first
 * problem ends the parse.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace squall {

namespace {

// True only when the whole text is one number. On false, out is not to be relied on: "12x" read as
// an integer has already stored 12.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The finite test refuses "nan", "inf" and also "1e999", which strtod overflows to infinity.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<T>(v);
    return true;
  } else {
    // from_chars takes no leading space or plus sign, and no minus for an unsigned T, so a seed of
    // "-1" fails instead of wrapping. Overflow sets ec.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

using Setter = std::function<std::string(Options&, const std::string&)>;

// The field stays empty unless the option is given, so the game can tell "not asked for" from
// zero: --frames 0 stops before the first frame, while no --frames leaves that limit out.
template <class T, class Check>
Setter Number(std::optional<T> Options::*field, Check check, const char* what) {
  return [=](Options& o, const std::string& v) -> std::string {
    T value{};
    // The check sees the value already narrowed to T: a --dt of 1e-60 becomes 0 as a float and
    // fails.
    if (!ParseNumber(v, value) || !check(value)) return std::string("expects ") + what;
    o.*field = value;
    return "";
  };
}

// An empty value is refused because an empty string in Options means the option was not given.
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
  // Built on the first call and then kept. The setters hold member pointers, not addresses inside
  // one Options, so the same table fills whichever object is passed.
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
      {"--ads",
       [](Options& o, const std::string& v) -> std::string {
         if (v != "house" && v != "always" && v != "never" && v != "slow") {
           return "expects house, always, never or slow";
         }
         o.ads = v;
         return "";
       }},
      {"--ad-publisher", Text(&Options::adPublisher)},
      {"--screenshot", Text(&Options::screenshot)},
      {"--quality",
       [](Options& o, const std::string& v) -> std::string {
         return ParseRenderQuality(v, &o.quality) ? "" : "expects auto, full or low";
       }},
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

namespace {

// `squall [--data-dir D] prefs WORDS... [--data-dir D]`: the key tools, with the data folder on
// either side of the command word.
ParseResult ParsePrefs(Options options, int argc, char** argv, int first) {
  // This word makes prefsCommand non-empty, which is how main picks the key tools over the game;
  // the tool's command follows at index 1.
  options.prefsCommand.emplace_back("prefs");
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") != 0) {
      options.prefsCommand.emplace_back(argv[i]);
      continue;
    }
    // This path bypasses the table's setter, so it has to refuse an empty value itself.
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      return {std::nullopt, "option --data-dir expects a value", false};
    }
    options.dataDir = argv[++i];
  }
  return {options, "", false};
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return {std::nullopt, "", true};
    // Reached only where an option could stand: in "--scene prefs" the word is consumed as a
    // value. In "--data-dir D prefs" it has index 3, the one place allowed besides index 1.
    if (arg == "prefs") {
      // Only the data folder means anything to the key tools.
      if (i > 1 && !(i == 3 && std::strcmp(argv[1], "--data-dir") == 0)) {
        return {std::nullopt, "only --data-dir goes with prefs", false};
      }
      return ParsePrefs(options, argc, argv, i + 1);
    }
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    if (arg == "--autoplay") {
      options.autoplay = true;
      // An optional style follows: "human" (the default) or "greedy".
      if (i + 1 < argc &&
          (std::string(argv[i + 1]) == "greedy" || std::string(argv[i + 1]) == "human")) {
        // The style word is consumed only on a match; another word is left for the next turn.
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
    // The next word is the value whatever it looks like, so "--frames -5" reaches the setter,
    // fails its check and gives: option --frames expects a frame count (got '-5').
    const std::string problem = it->second(options, argv[++i]);
    if (!problem.empty()) {
      return {std::nullopt, "option " + arg + " " + problem + " (got '" + argv[i] + "')", false};
    }
  }
  // Tested after the loop, so the order of the two options doesn't matter.
  if (!options.scene.empty() && !options.sceneFile.empty()) {
    return {std::nullopt, "options --scene and --scene-file exclude each other", false};
  }
  return {options, "", false};
}

// Nothing ties this text to the table of setters, so a new option needs its line added here by
// hand.
const char* UsageText() {
  return R"(usage: squall [options]
       squall [--data-dir DIR] prefs get KEY --type int|float|string
       squall [--data-dir DIR] prefs set KEY VALUE --type int|float|string
       squall [--data-dir DIR] prefs delete KEY
       squall [--data-dir DIR] prefs list
  (--data-dir may also follow the prefs words)

  --headless            run the same frame loop with no window and nothing drawn
  --scene NAME          scene to open (default Menu; Arena when the scenes have no Menu)
  --scene-file PATH     open a scene file instead
  --assets DIR          scenes folder (default $SQUALL_ASSETS, else this build's scenes/)
  --data-dir DIR        saved progress folder (default $XDG_DATA_HOME/squall, else
                        ~/.local/share/squall)
  --quality Q           drawing quality: auto (default; low on a software renderer), full, low
  --seed N              seed of the random source (default: the clock)
  --dt SECONDS          fixed frame time (headless default 1/60)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of game time
  --script PATH         run an automation script (docs/automation.md)
  --report PATH         write the state report when the run stops
  --lang ru|en          device language override
  --board URL           leader-table service (default $SQUALL_BOARD_URL, else the scene's,
                        http://127.0.0.1:8787)
  --ads SOURCE          ads from: house (the leader-table service's house ads, default),
                        or the local stand-in that always / never / slowly has one
  --ad-publisher ID     ad publisher id, 32 lowercase hex (default $SQUALL_AD_PUBLISHER_ID)
  --autoplay [human|greedy]  a stand-in player: human plays from what the screen shows,
                        with a reaction time and aim error; greedy heads for the nearest prop
  --screenshot PATH     write a PNG of what the player sees at --screenshot-frame N (default:
                        the last frame), then stop unless --frames or --seconds ask for more
  --screenshot-frame N  the frame of the picture
  --width W --height H  window size in pixels (default 1280 x 720)
  --quiet | --verbose   log echo on stderr: nothing | everything (default: warnings, errors)
  -h, --help            this text

exit status: 0 done, 1 the report could not be written, 2 bad command line or script,
3 the first scene could not be loaded, 4 no window could be opened (docs/automation.md)
)";
}

}  // namespace squall
