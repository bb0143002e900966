#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace squall {

enum class LogLevel { Info, Warning, Error };

// A logged line. Its text lives in the log's own storage until the next Clear().
struct LogEntry {
  LogLevel level;
  std::string_view text;
};

// The diagnostic log. Every line is kept for the state report and for tests; warnings and errors
// are echoed to stderr as well (info lines too when verbose echo is on). Lines are kept in blocks
// made ahead, so a match that logs a kill now and then allocates nothing for it.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // One line joined from its parts, without building a string first: Info(name, " left").
  template <class... More>
  static void Info(std::string_view first, std::string_view second, const More&... more) {
    Join(LogLevel::Info, {first, second, std::string_view(more)...});
  }
  template <class... More>
  static void Warning(std::string_view first, std::string_view second, const More&... more) {
    Join(LogLevel::Warning, {first, second, std::string_view(more)...});
  }
  template <class... More>
  static void Error(std::string_view first, std::string_view second, const More&... more) {
    Join(LogLevel::Error, {first, second, std::string_view(more)...});
  }
  static void Join(LogLevel level, std::initializer_list<std::string_view> parts);

  static const std::vector<LogEntry>& Entries();
  static void Clear();
  // Echo to stderr: 0 = nothing, 1 = warnings and errors (default), 2 = everything.
  static void SetEcho(int level);
  // True when a line of exactly this text and level has been written since the last Clear().
  static bool Contains(LogLevel level, std::string_view text);
  static const char* LevelName(LogLevel level);
};

}  // namespace squall
