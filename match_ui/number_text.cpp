#include "match_ui/number_text.h"

#include <cstdio>

namespace squall {

std::string GeneralNumberText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

std::string ClockPartText(int value) {
  return value <= 9 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace squall
