#include "app/script.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace squall {

namespace {

struct CommandSpec {
  int minArgs;
  int maxArgs;
  const char* usage;
};

// Every command a script knows, with the words it takes.
const std::map<std::string, CommandSpec>& Commands() {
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
  };
  return table;
}

bool ParseFloat(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool Script::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": can't be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

bool Script::Parse(const std::string& text, const std::string& label, std::string& error) {
  label_ = label;
  lines_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = label + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++number;
    std::istringstream words(raw);
    std::string first;
    if (!(words >> first) || first.starts_with('#')) continue;
    if (first != "at") return fail("a line starts with 'at SECONDS' or 'at frame N'");
    Line line;
    line.number = number;
    std::string when;
    if (!(words >> when)) return fail("missing time after 'at'");
    if (when == "frame") {
      std::string n;
      double f = 0;
      if (!(words >> n) || !ParseFloat(n, f) || f < 0 || f != std::floor(f)) {
        return fail("expected a frame number after 'at frame'");
      }
      line.byFrame = true;
      line.frame = static_cast<uint64_t>(f);
    } else if (!ParseFloat(when, line.time) || line.time < 0) {
      return fail("'" + when + "' is not a time in seconds");
    }
    if (!(words >> line.command)) return fail("missing command");
    auto known = Commands().find(line.command);
    if (known == Commands().end()) return fail("unknown command '" + line.command + "'");
    std::getline(words, line.rest);
    if (!line.rest.empty() && line.rest.front() == ' ') line.rest.erase(0, 1);
    std::istringstream argWords(line.rest);
    for (std::string a; argWords >> a;) line.args.push_back(a);
    const int n = static_cast<int>(line.args.size());
    if (n < known->second.minArgs || n > known->second.maxArgs) {
      return fail(std::string("usage: at TIME ") + known->second.usage);
    }
    double x = 0;
    if ((line.command == "down" || line.command == "drag" || line.command == "up") &&
        (!ParseFloat(line.args[0], x) || !ParseFloat(line.args[1], x))) {
      return fail("pointer coordinates must be numbers");
    }
    if (line.command == "axis" && line.args[1] != "off" && !ParseFloat(line.args[1], x)) {
      return fail("axis value must be a number or 'off'");
    }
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
    if (!due) break;
    ++next_;
    if (!RunLine(line, host, error)) {
      error = label_ + ":" + std::to_string(line.number) + ": " + error;
      return false;
    }
  }
  return true;
}

bool Script::RunLine(const Line& line, ScriptHost& host, std::string& error) {
  const auto& a = line.args;
  const std::string& c = line.command;
  if (c == "click") return host.Click(a[0], error);
  if (c == "down" || c == "drag" || c == "up") {
    host.Pointer(c, std::stof(a[0]), std::stof(a[1]));
  } else if (c == "key-down" || c == "key-up") {
    host.Key(a[0], c == "key-down");
  } else if (c == "axis") {
    host.Axis(a[0], a[1] == "off" ? NAN : std::stof(a[1]));
  } else if (c == "type") {
    host.Type(line.rest);
  } else if (c == "report") {
    return host.Report(a[0], error);
  } else if (c == "screenshot") {
    return host.Screenshot(a[0], error);
  } else if (c == "load") {
    host.Load(a[0]);
  } else if (c == "quit") {
    host.Quit();
  }
  return true;
}

}  // namespace squall
