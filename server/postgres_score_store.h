#pragma once

#include <memory>
#include <string>

#include "server/score_store.h"

namespace squall {

// The shared engine: PostgreSQL through libpq, for any number of service replicas on one
// database. `url` is a libpq connection URL; `poolSize` connections serve reads and as many
// serve writes, so reads never queue behind writes. A lost connection is re-made on next use;
// while the server is unreachable, calls fail at once for a short while instead of each one
// waiting out a connect timeout.
std::unique_ptr<ScoreStore> MakePostgresScoreStore(const std::string& url, int poolSize);

}  // namespace squall
