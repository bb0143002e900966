#pragma once

#include <memory>
#include <string>

#include "server/score_store.h"

namespace squall {

// The embedded engine: one SQLite file in WAL mode. One writing connection, and reading
// connections handed out one per concurrent reader, so a read never queues behind a write, even
// one that waits for another process's lock.
std::unique_ptr<ScoreStore> MakeSqliteScoreStore(const std::string& path);

}  // namespace squall
