#pragma once

namespace squall {

// Registers the front end's components: localisation, the connecting screen and the restart
// button.
void RegisterFrontendComponents();

}  // namespace squall
