#pragma once

namespace squall {

// Registers the bot tornado (EnemyTornadoController) and EnemyStats for scene files and reports.
void RegisterBotComponents();

}  // namespace squall
