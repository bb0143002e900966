#pragma once

#include <vector>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/web/board_entry.h"

namespace squall {

class GameManager;
class Text;

// One row of the global leader table. Each time it is enabled it reads the board and shows its
// entry 0.1 s later; a row with no entry hides itself, and stays hidden when the table opens
// again, since opening the table does not re-activate a child that deactivated itself.
class RowControl : public Component {
 public:
  static void DeclareFields(Fields<RowControl>& f);

  int _index = 0;  // position in the board, 0 = highest score
  Ref<Text> _namePlayer;
  Ref<Text> _scorePlayer;

  void OnEnable() override;

 private:
  void ShowRes();

  Ref<GameManager> _gm;
  std::vector<BoardEntry> _scoreList;
};

}  // namespace squall
