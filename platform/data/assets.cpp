/*
 * Keeps the asset root in a function static and joins relative paths to it, without checking that
 * the file exists.
 */
#include "platform/data/assets.h"

namespace squall {

namespace {
std::filesystem::path& RootPath() {
  static std::filesystem::path root = std::filesystem::path(SQUALL_SOURCE_DIR) / "scenes";
  return root;
}
}  // namespace

void Assets::SetRoot(std::filesystem::path root) {
  RootPath() = std::move(root);
}
const std::filesystem::path& Assets::Root() {
  return RootPath();
}

std::optional<std::filesystem::path> Assets::Resolve(const std::string& relative) {
  // Joining an absolute path would replace the root.
  if (relative.empty() || relative.front() == '/') return std::nullopt;
  for (const auto& part : std::filesystem::path(relative)) {
    // Whole components are compared, so "a..b" passes but "a/../b" does not.
    if (part == "..") return std::nullopt;
  }
  return RootPath() / relative;
}

}  // namespace squall
