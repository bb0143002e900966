#include "match_ui/number_text.h"

#include <cstdio>

namespace squall {

std::string GeneralNumberText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

std::string ClockPartText(int value) {
  // Written without operator+ on a temporary, which GCC 12 at -O3 misreads as an overlap.
  std::string text = std::to_string(value);
  if (value <= 9) text.insert(text.begin(), '0');
  return text;
}

}  // namespace squall
