#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace squall {

// The operator's write code a fresh install accepts. Documented, so a real deployment must
// replace it.
inline constexpr std::string_view kDefaultWriteCode = "squall-local";
inline constexpr std::string_view kWriteCodeEnvVar = "SQUALL_BOARD_WRITE_CODE";

// Everything the leader-table service needs to run. The defaults are the documented ones; every
// one is a flag and an environment variable (board_options.h).
struct BoardConfig {
  // A SQLite file path (optionally "sqlite:PATH") or a PostgreSQL URL.
  std::string store;
  // The house-ad creatives file the operator edits; empty: no creatives.
  std::string houseAdsPath;
  std::string host = "127.0.0.1";
  uint16_t port = 8787;  // 0 picks a free port; BoardServer::Port() tells which
  // The operator's override: lets its holder post for any player. Never logged.
  std::string writeCode = std::string(kDefaultWriteCode);
  int threads = 4;   // network threads; the store commits scores on a thread of its own
  int poolSize = 4;  // store connections for reads, and as many for writes
  int maxConnections = 1024;
  std::chrono::milliseconds readTimeout{10000};   // a whole request must arrive within this
  std::chrono::milliseconds idleTimeout{30000};   // a kept-alive connection may sit idle this long
  std::chrono::milliseconds shutdownGrace{5000};  // in-flight requests get this long on SIGTERM
  std::size_t maxBodyBytes = 4096;
  std::size_t maxHeaderBytes = 8192;
  std::size_t maxTargetBytes = 2048;
  double writesPerSecond = 5;  // per client address: registrations and scores
  double writeBurst = 30;
  int32_t maxScore = 100000;                     // above what one match can yield on any board
  std::map<std::string, int32_t> boardMaxScore;  // the same, board by board
  std::chrono::milliseconds cacheFor{250};       // longest another replica's write may go unseen
  std::size_t logQueue = 4096;                   // log lines waiting; more are dropped and counted
  std::string defaultBoard = "arena";            // the board the web page shows at /
  // The one web origin ("https://play.example.com") whose pages may call the API from a browser
  // (cross-origin requests and their preflights); empty: none.
  std::string allowOrigin;
  // Where log lines go; stderr when empty. Never receives a secret.
  std::function<void(std::string_view)> log;
  // Source of "now" for the date of a best score; the system clock when empty.
  std::function<std::chrono::system_clock::time_point()> clock;
};

}  // namespace squall
