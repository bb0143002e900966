#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace squall {

// The write code a fresh install accepts. Documented, so a real deployment must replace it.
inline constexpr std::string_view kDefaultWriteCode = "squall-local";
inline constexpr std::string_view kWriteCodeEnvVar = "SQUALL_BOARD_WRITE_CODE";

// Everything the leader-table service needs to run. The defaults are the documented ones.
struct BoardConfig {
  std::string dbPath;
  // The house-ad creatives file the operator edits; empty: no creatives.
  std::string houseAdsPath;
  std::string host = "127.0.0.1";
  uint16_t port = 8787;  // 0 picks a free port; BoardServer::Port() tells which
  std::string writeCode = std::string(kDefaultWriteCode);
  int maxConnections = 64;
  std::chrono::milliseconds readTimeout{10000};  // a whole request must arrive within this
  std::size_t maxBodyBytes = 4096;
  // Where request lines go; stderr when empty. Never receives the write code.
  std::function<void(std::string_view)> log;
  // Source of "now" for the date of a best score; the system clock when empty.
  std::function<std::chrono::system_clock::time_point()> clock;
};

}  // namespace squall
