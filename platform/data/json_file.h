#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace squall {

// Scene files, prefabs, models and scripts are small; anything larger is a mistake (or
// /dev/zero), and reading it would only exhaust memory.
inline constexpr size_t kMaxDataFileBytes = 16u << 20;

// Reads a whole regular file of at most `limit` bytes into `text`. Anything else — a folder, a
// pipe, a device, a missing or unreadable path, a file over the limit — gives false with `error`
// saying "FILE: why". Never blocks on a pipe and never throws.
bool ReadTextFile(const std::filesystem::path& file, size_t limit, std::string& text,
                  std::string& error);

// Parses JSON text; on any fault (syntax, a number beyond double range) fills `error` with
// "LABEL: line L, column C: what" and returns false. Never throws.
bool ParseJson(std::string_view text, const std::string& label, nlohmann::json& out,
               std::string& error);

// A JSON number that fits a float (converting a larger one is undefined); false for anything else.
bool JsonToFloat(const nlohmann::json& j, float& out);

// ReadTextFile then ParseJson, with the file's path as the label.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

}  // namespace squall
