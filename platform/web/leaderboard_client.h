#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/board_entry.h"
#include "platform/web/score_outbox.h"

namespace squall {

// Where the global leader table lives and how long to wait for it. The write code is sent only
// with add-score requests and never appears in a log message.
struct LeaderboardSettings {
  std::string serviceUrl = "http://127.0.0.1:8787";
  std::string board = "arena";
  std::string writeCode = "squall-local";
  int limit = 10;  // rows asked for, 1..100
  float connectTimeoutSeconds = 2, requestTimeoutSeconds = 5;
};

// Talks to the leader-table service on its own worker thread, so the frame never waits on the
// network. Requests run one at a time in the order they were made; each one's outcome becomes
// visible on the frame thread at the next Poll(). A failed request (unreachable, timed out,
// non-2xx status, unexpected reply) leaves the entries as they were and yields one warning.
// What became of a registration or a delivery, for the owner of the outbox to act on.
struct DeliveryEvent {
  enum class Kind {
    Registered,    // `token` is the new player's secret
    Delivered,     // `key` is on the board; `rank` of `total`
    RetryLater,    // unreachable, timed out, 5xx or 429: try again after a back-off
    Dropped,       // refused for good (another 4xx): the result is given up, with a warning
    Unauthorised,  // the id or token is not (or no longer) accepted: register anew
  };
  Kind kind = Kind::RetryLater;
  std::string key;
  std::string token;
  int64_t rank = 0, total = 0;
};

class LeaderboardClient {
 public:
  explicit LeaderboardClient(LeaderboardSettings settings);
  // Returns promptly even while a request hangs: the transfer is aborted, not awaited.
  ~LeaderboardClient();
  LeaderboardClient(const LeaderboardClient&) = delete;
  LeaderboardClient& operator=(const LeaderboardClient&) = delete;

  // Queues a score for `name`; returns at once. The service answers with the board, which
  // becomes the entries.
  void AddScore(std::string name, int32_t score);

  // Queues a read of the board; returns at once. A refresh already waiting is not repeated.
  void Refresh();

  // Queues the registration of player `id`; its outcome is an event.
  void RegisterPlayer(std::string id);

  // Queues one delivery of a result as player `id`, signed with its token and sent with the
  // result's idempotency key; its outcome is an event, and on success the board that comes back
  // becomes the entries.
  void Deliver(PendingScore score, std::string id, std::string token);

  // The events of registrations and deliveries that Poll() took over since the last call.
  std::vector<DeliveryEvent> TakeEvents();

  // Frame thread: takes over whatever the worker finished since the last call and returns the
  // messages to log. Never blocks; if the worker happens to be handing over, the outcome waits
  // for the next call.
  std::vector<std::string> Poll();

  // The board as last received, highest score first; empty before any reply.
  const std::vector<BoardEntry>& Entries() const;

  // True while a request is queued, in flight, or finished but not yet taken by Poll().
  bool Busy() const;
  // True while a request is queued or its transfer is under way (its reply not yet in).
  bool Transferring() const;

  struct Impl;  // the worker and its transfer state, private to the source file

 private:
  std::unique_ptr<Impl> impl_;
  std::vector<BoardEntry> entries_;
  std::vector<DeliveryEvent> events_;
};

}  // namespace squall
