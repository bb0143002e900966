#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/web/board_entry.h"

namespace squall {

class LeaderboardClient;

// The global leader table as a scene component. AddScore returns at once; the request and the
// reply run on a worker thread and what arrives is handed over on the frame thread in Update.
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
  // True when the last request that finished got no usable answer.
  bool Failed() const { return failed_; }

  static void SetServiceOverride(std::string url);

  WebLeaderboard();
  ~WebLeaderboard() override;
  void Awake() override;
  void Update() override;

 private:
  std::string writeCode_ = "squall-local";
  bool failed_ = false;
  std::unique_ptr<LeaderboardClient> client_;
};

void RegisterWebComponents();

}  // namespace squall
