#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace squall {
namespace {

std::filesystem::path HomeFromUserDatabase() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  if (!found->pw_dir || !*found->pw_dir) return {};
  return found->pw_dir;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  // A relative XDG_DATA_HOME is invalid and must be ignored, or saves would follow the working
  // folder around.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    const std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "squall";
  }
  std::filesystem::path home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else {
    home = HomeFromUserDatabase();
  }
  if (home.empty()) return "squall";
  return home / ".local" / "share" / "squall";
}

}  // namespace squall
