/*
 * Keeps log lines in memory and echoes them to stderr by level. The public writers funnel into
 * Join, which copies the parts into block storage, records a view of the copy, then decides
 * separately whether to print. Storage and echo level share one lazily built state, and nothing
 * here locks it.
 */
#include "platform/device/log.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace squall {

namespace {

// A runaway loop that logs every frame must not eat the machine's memory.
constexpr size_t kMaxEntries = 20000;
constexpr size_t kBlockBytes = 64 * 1024;  // a match's lines fit in the first block
// Reserves room in the entry vector up front; growth past this reallocates the entries, but their
// texts stay where they are.
constexpr size_t kEntriesAhead = 1024;

// Texts are copied into blocks that never move, so an entry's view stays good until Clear().
struct Block {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

// There is at least one block at all times, which lets Store call blocks.back() unchecked.
struct LogState {
  std::vector<LogEntry> entries;
  std::vector<Block> blocks;
  size_t used = 0;  // bytes taken in the last block
  int echo = 1;

  LogState() {
    entries.reserve(kEntriesAhead);
    NewBlock(kBlockBytes);
  }

  void NewBlock(size_t bytes) {
    blocks.push_back({std::make_unique<char[]>(bytes), bytes});
    used = 0;
  }

  std::string_view Store(std::initializer_list<std::string_view> parts) {
    size_t length = 0;
    for (std::string_view p : parts) length += p.size();
    // A line is kept contiguous, so one that doesn't fit leaves the block's tail unused. A text
    // over 64 KiB gets a block of exactly its own length.
    if (blocks.back().size - used < length) NewBlock(std::max(kBlockBytes, length));
    char* const start = blocks.back().bytes.get() + used;
    char* at = start;
    for (std::string_view p : parts) at = std::copy(p.begin(), p.end(), at);
    used += length;
    return {start, length};
  }

  void Reset() {
    entries.clear();
    // Keeps the first block for reuse and frees the rest; the entries go first because their views
    // point into these blocks.
    blocks.resize(1);
    used = 0;
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view text) {
  Join(LogLevel::Info, {text});
}
void Log::Warning(std::string_view text) {
  Join(LogLevel::Warning, {text});
}
void Log::Error(std::string_view text) {
  Join(LogLevel::Error, {text});
}
void Log::Write(LogLevel level, std::string_view text) {
  Join(level, {text});
}
void Log::Join(LogLevel level, std::initializer_list<std::string_view> parts) {
  LogState& s = State();
  std::string_view text;
  // Once the cap is reached new lines are no longer stored, so Contains can't find them, but they
  // are still echoed.
  if (s.entries.size() < kMaxEntries) {
    text = s.Store(parts);
    s.entries.push_back({level, text});
  }
  const int needed = level == LogLevel::Info ? 2 : 1;
  if (s.echo < needed) return;
  std::fprintf(stderr, "[%s] ", LevelName(level));
  // Parts are written by length because a string_view need not end in a null.
  for (std::string_view p : parts) std::fwrite(p.data(), 1, p.size(), stderr);
  std::fputc('\n', stderr);
}

const std::vector<LogEntry>& Log::Entries() {
  return State().entries;
}
void Log::Clear() {
  State().Reset();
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
