#include "match_ui/complite_panel.h"

#include <string>

#include "core/game_manager.h"
#include "core/match_events.h"
#include "core/stats.h"
#include "frontend/connecting_server.h"
#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline
#include "platform/ui/text.h"

namespace squall {

namespace {

void SetLabel(Transform& row, const char* child, const std::string& value) {
  Transform* cell = row.Find(child);
  Text* label = cell != nullptr ? cell->GetComponent<Text>() : nullptr;
  if (label != nullptr) label->text = value;
}

}  // namespace

void ComplitePanel::DeclareFields(Fields<ComplitePanel>& f) {
  f.Setting("continueButton", &ComplitePanel::continueButton)
      .Setting("parentPlayerStats", &ComplitePanel::parentPlayerStats)
      .Setting("connecting", &ComplitePanel::connecting);
}

void ComplitePanel::Awake() {
  if (!singleton) singleton = this;
  Listen(MatchEvents::rankingReady, [this] {
    if (singleton.get() == this) SetLeader();
  });
}

void ComplitePanel::Start() {
  if (continueButton) Listen(continueButton->onClick, [this] { ContinueButton(); });
}

void ComplitePanel::ContinueButton() {
  PlayButton();
}

// Replays the same location through the connecting screen, which lies outside this panel so it
// keeps running once the panel is hidden.
void ComplitePanel::PlayButton() {
  gameObject()->SetActive(false);
  if (!connecting) return;
  connecting->gameObject()->SetActive(true);
  connecting->StartTimer(SceneManager::ActiveSceneName());
}

void ComplitePanel::SetLeader() {
  if (!parentPlayerStats) return;
  const std::vector<Ref<Stats>>& players = GameManager::Instance()->playersOnScene;
  Transform* rows = parentPlayerStats->transform();
  for (size_t i = 0; i < players.size(); ++i) {
    if (static_cast<int>(i) >= rows->childCount()) {
      Log::Warning("ComplitePanel: " + std::to_string(players.size()) + " tornadoes but only " +
                   std::to_string(rows->childCount()) + " rows under '" +
                   parentPlayerStats->Path() + "'");
      return;
    }
    Transform& row = *rows->GetChild(static_cast<int>(i));
    const Stats* tornado = players[i].get();
    if (tornado == nullptr) continue;
    SetLabel(row, "PlayerName", tornado->playerName);
    SetLabel(row, "Lvl", std::to_string(tornado->countItems));
  }
}

}  // namespace squall
