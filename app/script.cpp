/*
 * Reads a text of timed commands and plays it back against a ScriptHost. Parse checks each line's
 * time, command, word count and values before storing it, so mistakes in these surface before
 * anything runs and RunLine can index arguments without checks. RunDue is then called before each
 * frame: it walks a cursor through the stored lines, and RunLine turns each due one into a host
 * call. Parsing again clears the lines and rewinds the cursor.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>

#include "platform/data/json_file.h"

namespace squall {

namespace {

// The limits count words separated by white space; the usage text is printed after "usage: at
// TIME" when a count is outside them.
struct CommandSpec {
  int minArgs;
  int maxArgs;
  const char* usage;
};

// Every command a script knows, with the words it takes.
const std::map<std::string, CommandSpec>& Commands() {
  // A new command needs an entry here and a branch in RunLine; with the entry alone its lines
  // would parse and then do nothing. The wide upper limits of "type" and "set-level" leave room
  // for text and names with spaces.
  static const std::map<std::string, CommandSpec> table = {
      {"click", {1, 1, "click OBJECT/PATH"}},
      {"down", {2, 2, "down X Y"}},
      {"drag", {2, 2, "drag X Y"}},
      {"up", {2, 2, "up X Y"}},
      {"key-down", {1, 1, "key-down NAME"}},
      {"key-up", {1, 1, "key-up NAME"}},
      {"axis", {2, 2, "axis Horizontal|Vertical VALUE|off"}},
      {"type", {1, 1000, "type TEXT"}},
      {"report", {1, 1, "report PATH"}},
      {"screenshot", {1, 1, "screenshot PATH"}},
      {"load", {1, 1, "load SCENE"}},
      {"quit", {0, 0, "quit"}},
      {"wait-ads", {0, 0, "wait-ads"}},
      {"wait-board", {0, 0, "wait-board"}},
      {"set-level", {2, 32, "set-level TORNADO LEVEL [X Z]"}},
  };
  return table;
}

constexpr size_t kMaxScriptBytes = 1u << 20;
constexpr float kWaitForAdsSeconds = 10.0f;  // and for the leader table

bool ParseDouble(const std::string& s, double& out) {
  // The whole word must be a number, so "1.5s" fails at the end check. The finite check turns away
  // "nan", "inf" and values too large for a double.
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

// A number a float can hold; 1e39 is not one, and 1e-50 would silently become 0.
bool ParseFloat(const std::string& s, float& out) {
  double wide = 0;
  if (!ParseDouble(s, wide)) return false;
  if (std::abs(wide) > std::numeric_limits<float>::max()) return false;
  // An exact 0 passes. The limit is the smallest normal float, about 1.18e-38, so the still
  // smaller subnormal values are refused as well.
  if (wide != 0 && std::abs(wide) < std::numeric_limits<float>::min()) return false;
  out = static_cast<float>(wide);
  return true;
}

bool ParseFrame(const std::string& s, uint64_t& out) {
  // For an unsigned type from_chars accepts no sign and reports overflow, so "-1" and
  // 18446744073709551616 both fail; "12x" stops early and fails the end comparison.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

// The key names the game knows besides single letters and digits.
constexpr std::string_view kNamedKeys[] = {"Left",   "Right",  "Up",        "Down", "Space",
                                           "Return", "Escape", "Backspace", "F1",   "F11"};
constexpr std::string_view kAxes[] = {"Horizontal", "Vertical"};

// Names are case-sensitive and single letters must be capitals: "A" is known, "a" is not.
bool KnownKey(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  for (std::string_view known : kNamedKeys) {
    if (name == known) return true;
  }
  return false;
}

bool KnownAxis(const std::string& name) {
  for (std::string_view known : kAxes) {
    if (name == known) return true;
  }
  return false;
}

// "set-level TORNADO LEVEL [X Z]": the name may have spaces ("Bot 3"), so the numbers are read
// from the end: the last three words when they are all numbers, else the last one.
std::string CheckSetLevel(Script::Line& line) {
  const auto& a = line.args;
  float x = 0.0f, z = 0.0f;
  line.placed = a.size() >= 4 && ParseFloat(a[a.size() - 2], x) && ParseFloat(a.back(), z);
  // "Bot 3 5" has three words, too few for a place, so the level is 5 and the name "Bot 3". "Bot 3
  // 5 10 -4" ends in a place, so the level is the word at index 2. The minimum of two arguments
  // keeps at least one word for the name.
  const size_t levelAt = a.size() - (line.placed ? 3 : 1);
  int level = 0;
  const std::string& word = a[levelAt];
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), level);
  if (problem != std::errc() || end != word.data() + word.size() || level < 1) {
    return "set-level takes a tornado, a level of 1 or more and an optional place X Z";
  }
  line.level = level;
  line.x = x;
  line.y = z;
  line.target.clear();
  // The name is joined with single spaces, whatever spacing the script had.
  for (size_t i = 0; i < levelAt; ++i) line.target += (i > 0 ? " " : "") + a[i];
  return "";
}

// Checks the words of a line whose command takes values, and keeps those values; an empty
// result means the line is sound.
std::string CheckArguments(Script::Line& line) {
  // The word count has to be checked first, since the arguments are indexed here without a test.
  const std::string& c = line.command;
  const auto& a = line.args;
  if (c == "down" || c == "drag" || c == "up") {
    if (!ParseFloat(a[0], line.x) || !ParseFloat(a[1], line.y)) {
      return "pointer coordinates must be numbers a float can hold";
    }
  } else if (c == "key-down" || c == "key-up") {
    if (!KnownKey(a[0])) {
      return "unknown key '" + a[0] +
             "' (A-Z, 0-9, Left, Right, Up, Down, Space, Return, Escape, Backspace, F1, F11)";
    }
  } else if (c == "axis") {
    if (!KnownAxis(a[0])) return "unknown axis '" + a[0] + "' (Horizontal or Vertical)";
    if (a[1] == "off") {
      // NaN stands for "off" all the way to the host. ParseFloat refuses the word "nan", so "off"
      // is the one way to write it.
      line.x = NAN;
    } else if (!ParseFloat(a[1], line.x) || line.x < -1.0f || line.x > 1.0f) {
      return "axis value must be a number from -1 to 1, or 'off'";
    }
  } else if (c == "set-level") {
    return CheckSetLevel(line);
  }
  return "";
}

}  // namespace

bool Script::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, kMaxScriptBytes, text, error)) return false;
  return Parse(text, path, error);
}

// On failure the lines read before the bad one stay stored, so a caller must go by the result.
bool Script::Parse(const std::string& text, const std::string& label, std::string& error) {
  label_ = label;
  lines_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  // The counter is captured by reference, so a message names the line being read at that moment.
  auto fail = [&](const std::string& what) {
    error = label + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++number;
    std::istringstream words(raw);
    std::string first;
    // Blank lines and comments are skipped after being counted, which keeps reported numbers equal
    // to those in the file.
    if (!(words >> first) || first.starts_with('#')) continue;
    if (first != "at") return fail("a line starts with 'at SECONDS' or 'at frame N'");
    Line line;
    line.number = number;
    std::string when;
    if (!(words >> when)) return fail("missing time after 'at'");
    if (when == "frame") {
      std::string n;
      if (!(words >> n) || !ParseFrame(n, line.frame)) {
        return fail("expected a frame number (0 to 18446744073709551615) after 'at frame'");
      }
      line.byFrame = true;
    } else if (!ParseDouble(when, line.time) || line.time < 0) {
      return fail("'" + when + "' is not a time in seconds");
    }
    if (!(words >> line.command)) return fail("missing command");
    auto known = Commands().find(line.command);
    if (known == Commands().end()) return fail("unknown command '" + line.command + "'");
    std::getline(words, line.rest);
    // Just the one separating space goes, so further spaces belong to the text. "at 2 type Hi
    // you" keeps both inner spaces in rest, while args holds "Hi" and "you".
    if (!line.rest.empty() && line.rest.front() == ' ') line.rest.erase(0, 1);
    std::istringstream argWords(line.rest);
    for (std::string a; argWords >> a;) line.args.push_back(a);
    const int n = static_cast<int>(line.args.size());
    if (n < known->second.minArgs || n > known->second.maxArgs) {
      return fail(std::string("usage: at TIME ") + known->second.usage);
    }
    if (std::string problem = CheckArguments(line); !problem.empty()) return fail(problem);
    lines_.push_back(std::move(line));
  }
  return true;
}

bool Script::RunDue(uint64_t nextFrame, double nextTime, ScriptHost& host, std::string& error) {
  // Times are compared with a little slack: 60 frames of 1/60 s must reach "at 1".
  constexpr double kSlack = 1e-6;
  while (next_ < lines_.size()) {
    const Line& line = lines_[next_];
    const bool due = line.byFrame ? line.frame <= nextFrame : line.time <= nextTime + kSlack;
    // The first line not yet due stops the loop, even if later lines are. With "at 5" written
    // above "at 2", both run at 5 seconds.
    if (!due) break;
    // The cursor moves before the line runs, so a failed line is not tried again by a later call.
    ++next_;
    if (!RunLine(line, host, error)) {
      error = label_ + ":" + std::to_string(line.number) + ": " + error;
      return false;
    }
  }
  return true;
}

// Host calls that return nothing count as success. An error text from the others gets its file and
// line prefix in RunDue.
bool Script::RunLine(const Line& line, ScriptHost& host, std::string& error) {
  const auto& a = line.args;
  const std::string& c = line.command;
  if (c == "click") return host.Click(a[0], error);
  if (c == "down" || c == "drag" || c == "up") {
    host.Pointer(c, line.x, line.y);
  } else if (c == "key-down" || c == "key-up") {
    host.Key(a[0], c == "key-down");
  } else if (c == "axis") {
    host.Axis(a[0], line.x);
  } else if (c == "type") {
    // The raw remainder is passed rather than the split words, so the spacing survives.
    host.Type(line.rest);
  } else if (c == "report") {
    return host.Report(a[0], error);
  } else if (c == "screenshot") {
    return host.Screenshot(a[0], error);
  } else if (c == "load") {
    host.Load(a[0]);
  } else if (c == "quit") {
    host.Quit();
  } else if (c == "wait-ads") {
    host.WaitForAds(kWaitForAdsSeconds);
  } else if (c == "wait-board") {
    host.WaitForBoard(kWaitForAdsSeconds);
  } else if (c == "set-level") {
    // For this command the line's y field carries the world z.
    return host.SetLevel(line.target, line.level, line.placed, line.x, line.y, error);
  }
  return true;
}

}  // namespace squall
