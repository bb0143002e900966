#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace squall {

// One row of a global leader table as the service sends it.
struct BoardEntry {
  std::string name;
  int32_t score = 0;
  int32_t seconds = 0;
  std::string text;
  std::string date;  // ISO 8601 UTC, when the score was set

  bool operator==(const BoardEntry&) const = default;
};

// Reads a service reply of the form {"entries": [{"name", "score", "seconds", "text",
// "date"}, ...]} into `entries`, sorted from the highest score down (equal scores keep the
// reply's order). `name` and a 32-bit `score` are required; the rest default when absent.
// On any other shape returns false, leaves `entries` untouched and says what was wrong.
bool ParseBoardReply(std::string_view body, std::vector<BoardEntry>& entries, std::string& problem);

}  // namespace squall
