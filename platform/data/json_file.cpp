#include "platform/data/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace squall {

namespace {

using nlohmann::json;

constexpr int kMaxJsonDepth = 1024;
struct TooDeep {};

// Closes the descriptor however the read ends.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

std::string LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's message without its "[json.exception.parse_error.101] parse error at line 1,
// column 5: " head, which repeats what the line and column already say.
std::string ParserWhat(const std::string& what) {
  for (const char* start : {"syntax error", "number overflow"}) {
    if (const size_t cut = what.find(start); cut != std::string::npos) return what.substr(cut);
  }
  if (const size_t cut = what.find("] "); cut != std::string::npos) return what.substr(cut + 2);
  return what;
}

// The byte offset of the fault, when the parser's message carries one.
size_t FaultByte(const json::exception& e) {
  if (const auto* parse = dynamic_cast<const json::parse_error*>(&e)) {
    return parse->byte == 0 ? 0 : parse->byte - 1;
  }
  return std::string::npos;
}

// The parser reports a number beyond double range without a position, but quotes the number:
// its first appearance in the text is close enough to point a person at it.
size_t OverflowByte(std::string_view text, const std::string& what) {
  const size_t quote = what.find('\'');
  if (quote == std::string::npos) return std::string::npos;
  const size_t end = what.find('\'', quote + 1);
  if (end == std::string::npos) return std::string::npos;
  const std::string number = what.substr(quote + 1, end - quote - 1);
  return number.empty() ? std::string::npos : text.find(number);
}

}  // namespace

bool ReadTextFile(const std::filesystem::path& file, size_t limit, std::string& text,
                  std::string& error) {
  // O_NONBLOCK keeps a pipe without a writer from hanging the open; regular files ignore it.
  FileDescriptor in{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) {
    error = file.string() + ": can't be read (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  if (fstat(in.fd, &info) != 0) {
    error = file.string() + ": can't be read (" + std::strerror(errno) + ")";
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = file.string() + ": is a folder, not a file";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = file.string() + ": is not a regular file (a pipe, socket or device)";
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) > limit) {
    error = file.string() + ": is " + std::to_string(info.st_size) + " bytes, more than the " +
            std::to_string(limit) + " a data file may have";
    return false;
  }
  text.clear();
  text.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(in.fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = file.string() + ": can't be read (" + std::strerror(errno) + ")";
      return false;
    }
    // A file that grows while it is read still stops at the limit.
    if (text.size() + static_cast<size_t>(got) > limit) {
      error = file.string() + ": is more than the " + std::to_string(limit) +
              " bytes a data file may have";
      return false;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

bool ParseJson(std::string_view text, const std::string& label, json& out, std::string& error) {
  // Deeper nesting is never meant, and walking it (copies, messages) would run out of stack.
  const auto limitDepth = [](int depth, json::parse_event_t, json&) {
    if (depth > kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    out = json::parse(text, limitDepth);
    return true;
  } catch (const TooDeep&) {
    error = label + ": values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  } catch (const json::exception& e) {
    const std::string what = ParserWhat(e.what());
    size_t byte = FaultByte(e);
    if (byte == std::string::npos) byte = OverflowByte(text, what);
    error = label + ": " + (byte == std::string::npos ? "" : LineColumn(text, byte) + ": ") + what;
    return false;
  }
}

bool JsonToFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double wide = j.get<double>();
  if (!(std::abs(wide) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(wide);
  return true;
}

bool ReadJsonFile(const std::filesystem::path& file, json& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(file, kMaxDataFileBytes, text, error)) return false;
  return ParseJson(text, file.string(), out, error);
}

}  // namespace squall
