// squall-board: the leader-table service. See docs/leaderboard-api.md.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "server/board_options.h"
#include "server/board_server.h"

namespace {

std::optional<std::string> EnvWriteCode() {
  const char* value = std::getenv(std::string(squall::kWriteCodeEnvVar).c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Blocks the stop signals in every thread, so they can be taken synchronously with sigwait.
sigset_t BlockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  squall::BoardOptions options =
      squall::ParseBoardOptions(std::vector<std::string>(argv + 1, argv + argc), EnvWriteCode());
  if (options.help) {
    std::cout << squall::BoardUsage();
    return 0;
  }
  if (!options.error.empty()) {
    std::cerr << "squall-board: " << options.error << "\n" << squall::BoardUsage();
    return 2;
  }

  sigset_t stopSignals = BlockStopSignals();
  squall::BoardServer server(options.config);
  std::string error;
  if (!server.Start(error)) {
    std::cerr << "squall-board: " << error << "\n";
    return 1;
  }
  std::cerr << "squall-board: listening on " << options.config.host << ":" << server.Port()
            << ", database " << options.config.dbPath << "\n";
  if (options.writeCodeIsDefault) {
    std::cerr << "squall-board: warning: using the built-in write code; set --write-code or "
              << squall::kWriteCodeEnvVar << " for a shared deployment\n";
  }

  std::thread serving([&server] { server.Run(); });
  int signal = 0;
  sigwait(&stopSignals, &signal);
  std::cerr << "squall-board: " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ", stopping\n";
  server.Stop();
  serving.join();
  return 0;
}
