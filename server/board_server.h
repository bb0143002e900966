#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/board_config.h"

namespace squall {

// The leader-table HTTP service: one thread, asynchronous connections, bounded in number, each
// request read within the read timeout, keep-alive supported. Answers through BoardApi and
// logs one line per request (method, target, status; never a header value).
//
//   BoardServer server(config);
//   if (!server.Start(error)) ...;      // opens the database, binds, listens
//   std::thread t([&] { server.Run(); });
//   ... server.Stop(); t.join();
class BoardServer {
 public:
  explicit BoardServer(BoardConfig config);
  // Run() must have returned (or never been called) before the server is destroyed.
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Opens the database and starts listening. On failure returns false and says why.
  bool Start(std::string& error);

  // The port actually listened on (useful with port 0); 0 before a successful Start().
  uint16_t Port() const;

  // Serves connections on the calling thread until Stop().
  void Run();

  // Safe from any thread or a signal-waiting thread: stops accepting, closes every connection
  // and makes Run() return.
  void Stop();

  struct Impl;  // the connection machinery, private to the source file

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
