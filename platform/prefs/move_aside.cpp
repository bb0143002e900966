#include "platform/prefs/move_aside.h"

#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace squall {
namespace {

constexpr int kMaxSuffix = 1000;
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

std::string Stamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames without replacing: 0 on success, otherwise the errno (EEXIST when `to` is taken).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
    // Some file systems can't rename exclusively; fall through to check-then-rename.
#endif
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, error))) return EEXIST;
  std::filesystem::rename(from, to, error);
  return error.value();
}

}  // namespace

std::filesystem::path MoveAside(const std::filesystem::path& path,
                                std::chrono::system_clock::time_point now, std::string& reason) {
  const std::string base = path.string() + ".corrupt-" + Stamp(now);
  for (int n = 0; n <= kMaxSuffix; ++n) {
    const std::filesystem::path target = n == 0 ? base : base + "-" + std::to_string(n);
    const int error = RenameNoReplace(path, target);
    if (error == EEXIST) continue;
    if (error != 0) {
      reason =
          "cannot rename " + path.string() + " to " + target.string() + ": " + std::strerror(error);
      return {};
    }
    // A side file left next to a fresh store would be taken for its journal; it belongs with the
    // moved file. Failing to move one is harmless: SQLite discards a journal of an empty file.
    for (const char* side : kSideFiles) {
      RenameNoReplace(path.string() + side, target.string() + side);
    }
    return target;
  }
  reason = "cannot rename " + path.string() + ": every name up to " + base + "-" +
           std::to_string(kMaxSuffix) + " is taken";
  return {};
}

}  // namespace squall
