/*
 * Turns the asynchronous submit into a blocking call and picks the storage engine from the
 * address's prefix.
 */
#include "server/score_store.h"

#include "server/handoff.h"
#include "server/postgres_score_store.h"
#include "server/sqlite_score_store.h"

namespace squall {

bool ScoreStore::Submit(const ScoreSubmission& submission, SubmitOutcome& outcome,
                        std::string& error) {
  Handoff<bool> recorded;
  // Capturing by reference relies on this frame staying in Take until the callback calls Give, so
  // outcome and error are written first.
  SubmitAsync(submission, [&](bool ok, const SubmitOutcome& o, const std::string& e) {
    outcome = o;
    if (!ok) error = e;
    recorded.Give(ok);
  });
  return recorded.Take();
}

bool IsPostgresAddress(const std::string& address) {
  return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

std::unique_ptr<ScoreStore> MakeScoreStore(const std::string& address, int poolSize) {
  if (IsPostgresAddress(address)) return MakePostgresScoreStore(address, poolSize);
  constexpr std::string_view kPrefix = "sqlite:";
  // "sqlite:a.db" becomes the path "a.db"; an address without the prefix is the path as it stands.
  return MakeSqliteScoreStore(address.starts_with(kPrefix) ? address.substr(kPrefix.size())
                                                           : address);
}

}  // namespace squall
