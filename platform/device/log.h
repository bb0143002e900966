#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace squall {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

// The diagnostic log. Every line is kept for the state report and for tests; warnings and errors
// are echoed to stderr as well (info lines too when verbose echo is on).
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  static const std::vector<LogEntry>& Entries();
  static void Clear();
  // Echo to stderr: 0 = nothing, 1 = warnings and errors (default), 2 = everything.
  static void SetEcho(int level);
  // True when a line of exactly this text and level has been written since the last Clear().
  static bool Contains(LogLevel level, std::string_view text);
  static const char* LevelName(LogLevel level);
};

}  // namespace squall
