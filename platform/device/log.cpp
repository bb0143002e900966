#include "platform/device/log.h"

#include <cstdio>

namespace squall {

namespace {

struct LogState {
  std::vector<LogEntry> entries;
  int echo = 1;
};

LogState& State() {
  static LogState state;
  return state;
}

// A runaway loop that logs every frame must not eat the machine's memory.
constexpr size_t kMaxEntries = 20000;

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.entries.size() < kMaxEntries) s.entries.push_back({level, std::string(text)});
  const int needed = level == LogLevel::Info ? 2 : 1;
  if (s.echo >= needed) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                 text.data());
  }
}

const std::vector<LogEntry>& Log::Entries() {
  return State().entries;
}
void Log::Clear() {
  State().entries.clear();
}
void Log::SetEcho(int level) {
  State().echo = level;
}

bool Log::Contains(LogLevel level, std::string_view text) {
  for (const LogEntry& e : State().entries) {
    if (e.level == level && e.text == text) return true;
  }
  return false;
}

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

}  // namespace squall
