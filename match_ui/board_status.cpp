/*
 * Polls the leaderboard every frame and shows its condition as a status line and a retry button.
 * StateOf reduces the board's answers to one state, and Show looks that state up in kStates to set
 * both widgets. shown_ and first_ remember what is on screen, so the widgets are touched just when
 * the state is new. Retry shows Loading at once, and later polls take over from there.
 */
#include "match_ui/board_status.h"

#include "core/game_manager.h"
#include "match_ui/hud_text.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline
#include "platform/ui/text.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

namespace {

struct StateRow {
  BoardStatus::State state;
  const char* key;
  const char* fallback;
  bool retry;
};
constexpr StateRow kStates[] = {
    {BoardStatus::State::Loading, "BoardLoading", "Loading…", false},
    {BoardStatus::State::Offline, "BoardOffline", "offline — try again", true},
    {BoardStatus::State::Empty, "BoardEmpty", "No results yet", false},
    {BoardStatus::State::Ready, "", "", false},
};

}  // namespace

void BoardStatus::DeclareFields(Fields<BoardStatus>& f) {
  f.Setting("statusText", &BoardStatus::statusText)
      .Setting("retryButton", &BoardStatus::retryButton)
      .Setting("rows", &BoardStatus::rows);
}

BoardStatus::State BoardStatus::StateOf(bool busy, bool failed, bool hasEntries) {
  // Entries win over a running or failed request: busy, failed and hasEntries all true still gives
  // Ready, so a filled table keeps its rows.
  if (hasEntries) return State::Ready;
  if (busy) return State::Loading;
  return failed ? State::Offline : State::Empty;
}

void BoardStatus::Start() {
  match_ = FindObjectOfType<GameManager>();
  if (Button* retry = retryButton.get()) Listen(retry->onClick, [this] { Retry(); });
}

void BoardStatus::Update() {
  GameManager* gm = match_.get();
  const WebLeaderboard* board = gm != nullptr ? gm->dl.get() : nullptr;
  if (board == nullptr) return;
  const State state = StateOf(board->Busy(), board->Failed(), !board->ToListHighToLow().empty());
  // shown_ starts as Ready, so without first_ a board already filled at the first poll would never
  // get its line cleared and its button hidden.
  if (state == shown_ && !first_) return;
  // Rows that looked before the answer came have hidden themselves: let them look again.
  if (state == State::Ready && !first_) RefillRows();
  first_ = false;
  Show(state);
}

void BoardStatus::Show(State state) {
  shown_ = state;
  for (const StateRow& row : kStates) {
    if (row.state != state) continue;
    if (Text* text = statusText.get()) {
      // The Ready row's empty key blanks the line without a lookup.
      text->text = row.key[0] != '\0' ? HudText(row.key, row.fallback) : std::string();
    }
    if (Button* retry = retryButton.get()) retry->gameObject()->SetActive(row.retry);
  }
}

void BoardStatus::Retry() {
  GameManager* gm = match_.get();
  if (WebLeaderboard* board = gm != nullptr ? gm->dl.get() : nullptr) board->Refresh();
  Show(State::Loading);
}

void BoardStatus::RefillRows() {
  Transform* parent = rows ? rows->transform() : nullptr;
  if (parent == nullptr) return;
  for (int i = 0; i < parent->childCount(); ++i) {
    GameObject* row = parent->GetChild(i)->gameObject();
    row->SetActive(false);
    row->SetActive(true);
  }
}

}  // namespace squall
