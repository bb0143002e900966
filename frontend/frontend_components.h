#pragma once

namespace squall {

// Registers the front end's components: the start screen and main menu, the shop and its
// location choice, the connecting screen, the restart button and localisation.
void RegisterFrontendComponents();

}  // namespace squall
