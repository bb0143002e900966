#pragma once

namespace squall {

// Registers the match interface: the HUD, the results panel, the global table's rows and the
// win panel's kill count.
void RegisterMatchUiComponents();

}  // namespace squall
