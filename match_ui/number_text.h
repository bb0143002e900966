#pragma once

#include <string>

namespace squall {

// A float in the general number format the HUD uses: the shortest decimal form with at most 7
// significant digits and no trailing zeros (12, 7.5, 45.25).
std::string GeneralNumberText(float value);

// A clock part: "0" before a single digit (0…9), otherwise the plain number ("05", "12").
std::string ClockPartText(int value);

}  // namespace squall
