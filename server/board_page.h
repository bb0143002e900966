#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/score_store.h"

namespace squall {

// What the board's web page shows: one page of rows, the link to the next page, and, when
// opened with a player id, that player's row highlighted and rank.
struct BoardPageView {
  std::string board;
  std::vector<ScoreRow> rows;
  std::string nextCursor;  // empty on the last page
  std::string player;      // empty when none was given
  int64_t playerRank = 0;  // 0 when the player has no entry
  int64_t total = 0;
};

// The page as HTML that needs no script, fits a phone's width, and shows every stored text as
// text (escaped).
std::string RenderBoardPage(const BoardPageView& view);

}  // namespace squall
