#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/web/board_entry.h"

namespace squall {

class LeaderboardClient;
class ScoreOutbox;

// The global leader table as a scene component. AddScore returns at once: the result goes into
// the outbox in the preference store, and Update sends the outbox's oldest result whenever the
// worker is free and the back-off allows, in this run or a later one. Requests and replies run on
// a worker thread and what arrives is handed over on the frame thread in Update, so the frame
// never waits on the network.
class WebLeaderboard : public Component {
 public:
  static void DeclareFields(Fields<WebLeaderboard>& f);

  // Settings; the address and write code can be overridden from outside the scene (--board,
  // SQUALL_BOARD_URL, SQUALL_BOARD_WRITE_CODE). The write code is never reported or logged.
  std::string serviceUrl = "http://127.0.0.1:8787";
  std::string board = "arena";
  int limit = 10;

  void AddScore(const std::string& name, int score);
  // High to low, as last received; empty before any reply. Never absent.
  std::vector<BoardEntry> ToListHighToLow() const;
  // Asks the service for the board again; returns at once.
  void Refresh();
  // True while a request is on its way or its answer has not been taken over yet.
  bool Busy() const;
  // True while a request to the service is queued or under way.
  bool Transferring() const;
  // True when the last request that finished got no usable answer.
  bool Failed() const { return failed_; }

  // The player's place after the last delivered result ("#1,234 of 56,789"); empty until the
  // service has answered one.
  std::string RankText() const;
  // Results still waiting to be delivered.
  std::size_t PendingCount() const;

  static void SetServiceOverride(std::string url);

  WebLeaderboard();
  ~WebLeaderboard() override;
  void Awake() override;
  void Update() override;

 private:
  void SendNext();
  void Handle(const struct DeliveryEvent& event);

  std::string writeCode_ = "squall-local";
  bool failed_ = false;
  std::unique_ptr<LeaderboardClient> client_;
  std::unique_ptr<ScoreOutbox> outbox_;
  bool inFlight_ = false;
  int64_t rank_ = 0, total_ = 0;
};

void RegisterWebComponents();

}  // namespace squall
