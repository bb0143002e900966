#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace squall {

// Renames PATH (a file, a folder or a link) to a sibling named PATH.corrupt-YYYYMMDD-HHMMSS in
// local time at NOW, with -1, -2, ... appended while that name is taken. Nothing is ever replaced
// or deleted. SQLite's side files (PATH-journal, -wal, -shm) follow under the same new name.
// Returns the new path, or an empty path with `reason` saying why nothing was moved.
std::filesystem::path MoveAside(const std::filesystem::path& path,
                                std::chrono::system_clock::time_point now, std::string& reason);

}  // namespace squall
