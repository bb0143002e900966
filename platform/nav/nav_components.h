#pragma once

namespace squall {

// Registers NavSurface and NavMeshAgent for scene files. NavSurface runs after the components
// that choose destinations, so a destination set in a frame is walked in that same frame.
void RegisterNavComponents();

}  // namespace squall
