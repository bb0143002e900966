#pragma once

namespace squall {

// Registers the view components of a match: the follow camera, name labels, off-screen
// indicators, the body sway and its test driver.
void RegisterViewComponents();

}  // namespace squall
