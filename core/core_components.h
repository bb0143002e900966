#pragma once

namespace squall {

// Registers the match core's component types (SaveManager, GameManager, EnemyDestroyer) for
// scene files and reports, with their execution order.
void RegisterCoreComponents();

}  // namespace squall
