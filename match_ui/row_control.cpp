/*
 * Shows one leaderboard entry per row: enabling the object takes a copy of the sorted board, and a
 * delayed ShowRes writes the entry at _index into the labels. Later changes to the board appear
 * only when the row is enabled again.
 */
#include "match_ui/row_control.h"

#include <string>

#include "core/game_manager.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

void RowControl::DeclareFields(Fields<RowControl>& f) {
  f.State("_gm", &RowControl::_gm)
      .Computed("_scoreList",
                [](const RowControl& r) { return static_cast<int>(r._scoreList.size()); })
      .Setting("_index", &RowControl::_index)
      .Setting("_namePlayer", &RowControl::_namePlayer)
      .Setting("_scorePlayer", &RowControl::_scorePlayer);
}

void RowControl::OnEnable() {
  GameObject* holder = GameObject::Find("GameManager");
  _gm = holder != nullptr ? holder->GetComponent<GameManager>() : nullptr;
  // Without a match manager or its board the list stays empty and the row hides itself.
  _scoreList.clear();
  if (_gm && _gm->dl) _scoreList = _gm->dl->ToListHighToLow();
  Invoke("ShowRes", 0.1f, [this] { ShowRes(); });
}

void RowControl::ShowRes() {
  // With 7 entries index 6 is the last one shown and index 7 hides the row. The sign is checked
  // before the cast, which would turn a negative index into a huge one.
  if (_index < 0 || static_cast<size_t>(_index) >= _scoreList.size()) {
    gameObject()->SetActive(false);
    return;
  }
  const BoardEntry& entry = _scoreList[static_cast<size_t>(_index)];
  if (_namePlayer) _namePlayer->text = entry.name;
  if (_scorePlayer) _scorePlayer->text = std::to_string(entry.score);
}

}  // namespace squall
