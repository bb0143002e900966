#pragma once

namespace squall {

// Registers the player's tornado, its movement and the joystick for scene files and reports.
void RegisterPlayerComponents();

}  // namespace squall
