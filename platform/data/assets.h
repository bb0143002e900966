#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace squall {

// The folder scene files, prefabs and models are read from (scenes/ of the source tree unless
// --assets or SQUALL_ASSETS say otherwise).
class Assets {
 public:
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();
  // The file for a relative asset path, or nothing when the path would leave the folder.
  static std::optional<std::filesystem::path> Resolve(const std::string& relative);
};

}  // namespace squall
