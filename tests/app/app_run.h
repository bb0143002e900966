#pragma once

// The squall binary run as a person or a script drives it, in a throw-away folder per test.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace squall {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("squall-app-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `environment`: the words in front of the binary, offscreen rendering by default.
  RunResult Run(const std::string& args,
                const std::string& environment = "SDL_VIDEODRIVER=offscreen") {
    // The data folder goes last, to show it may follow the prefs words.
    const std::string command = shellPrefix_ + environment + " " + SQUALL_BINARY + " " + args +
                                " --data-dir " + (dir_ / "data").string() + " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
      result.output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::string Write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << content;
    return path.string();
  }

  nlohmann::json ReadJson(const std::string& name) {
    std::ifstream in(dir_ / name);
    return nlohmann::json::parse(in);
  }

  static std::string Fixture(const std::string& name) {
    return std::string(SQUALL_APP_FIXTURES) + "/" + name;
  }

  fs::path dir_;
  std::string shellPrefix_;  // shell words run before the binary (limits, traps)
};

inline const nlohmann::json* FindObject(const nlohmann::json& report, const std::string& path) {
  for (const auto& o : report["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

}  // namespace squall
