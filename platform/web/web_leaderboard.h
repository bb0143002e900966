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

  static void SetServiceOverride(std::string url);

  WebLeaderboard();
  ~WebLeaderboard() override;
  void Awake() override;
  void Update() override;

 private:
  std::string writeCode_ = "squall-local";
  std::unique_ptr<LeaderboardClient> client_;
};

void RegisterWebComponents();

}  // namespace squall
