// squall-board: the leader-table service. See docs/leaderboard-api.md.
#include <malloc.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "server/board_options.h"
#include "server/board_server.h"
#include "server/score_store.h"

namespace {

constexpr int kKeepFreedBytes = 512 << 20;

std::optional<std::string> Env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Blocks the stop signals in every thread, so they can be taken synchronously with sigwait.
// SIGPIPE is ignored: a client or log reader that went away is an error code, not an exit.
sigset_t BlockStopSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  // The store frees and takes back page-sized blocks all the time (a reading connection drops
  // its whole page cache after every write), and glibc gave each freed top of a thread's heap
  // back to the kernel at once: the next use faulted it in again, and each give-back flushed the
  // TLB on every core the service runs on. Under steady adds that was a third of the committing
  // thread's time. Freed memory is kept for reuse instead.
  mallopt(M_TRIM_THRESHOLD, kKeepFreedBytes);
  squall::BoardOptions options =
      squall::ParseBoardOptions(std::vector<std::string>(argv + 1, argv + argc), Env);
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
  // From here on every line goes through the service's log, which never blocks on stderr.
  server.Log("squall-board: listening on " + options.config.host + ":" +
             std::to_string(server.Port()) + ", " +
             // A PostgreSQL URL may hold a password: only the engine is named.
             (squall::IsPostgresAddress(options.config.store)
                  ? std::string("PostgreSQL store")
                  : "SQLite store " + options.config.store));
  if (options.writeCodeIsDefault) {
    server.Log(std::string("squall-board: warning: using the built-in write code; set "
                           "--write-code or ") +
               std::string(squall::kWriteCodeEnvVar) + " for a shared deployment");
  }

  std::thread serving([&server] { server.Run(); });
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Log(std::string("squall-board: ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
             ", stopping");
  server.Stop();
  serving.join();
  server.Log("squall-board: stopped");
  return 0;
}
