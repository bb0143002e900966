#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/board_config.h"

namespace squall {

class BoardApi;

// The leader-table HTTP service. A small pool of threads runs the connections, each thread its
// own share of them; every
// connection has deadlines (idle, whole request, reply), so a slow client costs a socket, not
// a thread. A score goes from the network thread to the store's committing thread, and its
// reply back once it is durable; no thread waits for a commit, and no read waits for one. At the
// connection cap the connection that has waited longest for its request is let go to make room;
// only when every connection is busy is the newcomer answered 503. Running out of descriptors
// answers 503 and backs off instead of spinning. One access-log line per request, never a
// secret; the log never blocks a request.
//
//   BoardServer server(config);
//   if (!server.Start(error)) ...;      // opens the store, binds, listens
//   std::thread t([&] { server.Run(); });
//   ... server.Stop(); t.join();
class BoardServer {
 public:
  explicit BoardServer(BoardConfig config);
  // Run() must have returned (or never been called) before the server is destroyed.
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Opens the store and starts listening. On failure returns false and says why.
  bool Start(std::string& error);

  // The API, for adding routes between Start() and Run().
  BoardApi& Api();

  // The port actually listened on (useful with port 0); 0 before a successful Start().
  uint16_t Port() const;

  // Listens on the calling thread and serves on `threads` more until Stop() has taken effect.
  void Run();

  // Safe from any thread: stops accepting, lets requests in flight finish (for the shutdown
  // grace at most), closes every connection and makes Run() return.
  void Stop();

  // Hands a line to the log (never blocks) / waits until the log has written what it has.
  void Log(std::string line);
  void FlushLog();

  struct Impl;  // the connection machinery, private to the source file

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
