#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace squall {

// One entry of a board: a player's best score there.
struct ScoreRow {
  std::string player;  // the player's id; legacy name-keyed entries use "name:" + the name
  std::string name;
  int32_t score = 0;
  int32_t seconds = 0;
  std::string text;
  std::string date;  // ISO 8601 UTC, when this best score was reached
  int64_t seq = 0;   // order of arrival of the best score: the earlier one ranks first on a tie
  int64_t rank = 0;  // 1-based position on the board, filled by reads
};

// Where a page of a board ends: the next page starts after this (score, seq). `rank` is the
// rank of that last row, so the next page can number its rows without counting.
struct BoardCursor {
  int32_t score = 0;
  int64_t seq = 0;
  int64_t rank = 0;
};

// Where an entry stands: its score and the arrival order of that score.
struct EntryKey {
  int32_t score = 0;
  int64_t seq = 0;
};

// What a submission did to the player's entry.
struct SubmitOutcome {
  bool duplicate = false;  // the idempotency key was used before: nothing changed
  bool existed = false;    // the player had an entry on the board before
  EntryKey before;         // that entry, when it existed
  EntryKey after;          // the entry now (unless a duplicate)
  int64_t arrival = 0;     // the arrival this submission took (unless a duplicate); the entry's
                           // seq when it raised the score, and the order of renames either way
};

// A score to record. With an idempotency key, a second submission with the same key by the same
// player changes nothing.
struct ScoreSubmission {
  std::string board;
  ScoreRow row;  // player, name, score, seconds, text and date are used
  std::string idempotencyKey;
};

// One player's place on a board and the entries around it, in rank order.
struct PlayerStanding {
  bool found = false;
  ScoreRow entry;
  int64_t total = 0;
  std::vector<ScoreRow> around;
};

// The boards' storage. Every operation is safe from any thread; reads never wait for a write.
// Every statement binds its values. On failure an operation returns false and says why.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // Connects and creates or migrates the schema to the current version.
  virtual bool Open(std::string& error) = 0;
  // True when the store answers a trivial query now.
  virtual bool Ping(std::string& error) = 0;

  // Records a new player with the hash of its token. `created` is false when the id is taken.
  virtual bool AddPlayer(const std::string& id, const std::string& tokenHash,
                         const std::string& date, bool& created, std::string& error) = 0;
  // The stored token hash of a player, or nullopt for an unknown id.
  virtual bool PlayerTokenHash(const std::string& id, std::optional<std::string>& hash,
                               std::string& error) = 0;

  // Keeps the player's best score on the board: a strictly higher score replaces it with its
  // details, date and a new arrival order; the name follows the latest submission either way.
  // Hands the score over and returns at once; `done` is called once, on the store's committing
  // thread, when the score is durable (ok) or has failed: never before. Scores are committed in
  // the order they were handed over.
  using SubmitDone =
      std::function<void(bool ok, const SubmitOutcome& outcome, const std::string& error)>;
  virtual void SubmitAsync(ScoreSubmission submission, SubmitDone done) = 0;
  // The same, waiting for the outcome.
  bool Submit(const ScoreSubmission& submission, SubmitOutcome& outcome, std::string& error);

  // Tells `hook` of each score this store records from now on (not of a duplicate), one at a
  // time in the order they were committed, before their Submit calls return. Views kept in
  // memory follow the writes through it: when one player's scores share a commit, applying them
  // in the order their callers happen to return would get that player wrong. Set it once,
  // before the store is shared.
  using RecordedHook = std::function<void(const ScoreSubmission&, const SubmitOutcome&)>;
  virtual void OnRecorded(RecordedHook hook) = 0;

  // A number that moves whenever any writer (this service, a replica, another process) records
  // a score: each recorded score moves it by one, other changes may move it too.
  virtual bool ArrivalMark(int64_t& mark, std::string& error) = 0;
  // Every entry key of a board, with the arrival mark they are as of.
  virtual bool BoardKeys(const std::string& board, std::vector<EntryKey>& keys, int64_t& mark,
                         std::string& error) = 0;

  // Up to `limit` entries from the highest score down, starting after `after` when given.
  virtual bool Page(const std::string& board, int limit, const std::optional<BoardCursor>& after,
                    std::vector<ScoreRow>& rows, std::string& error) = 0;

  // The player's entry with its rank, the board's size and up to `around` entries on each side.
  virtual bool Standing(const std::string& board, const std::string& player, int around,
                        PlayerStanding& standing, std::string& error) = 0;

  // Connections busy right now (for the metrics).
  virtual int PoolInUse() const = 0;
  // How many of the other writes (registrations) may usefully run at once; scores go through
  // the store's own committing thread.
  virtual int WriteConcurrency() const = 0;
};

// The schema version the stores create or migrate to.
inline constexpr int kScoreSchemaVersion = 2;

// Picks the engine by the address: "postgresql://..." or "postgres://..." (libpq connection URL,
// `poolSize` connections for reads and as many for writes), else a SQLite file path, optionally
// prefixed "sqlite:". The store is not opened yet.
std::unique_ptr<ScoreStore> MakeScoreStore(const std::string& address, int poolSize);

// True for an address MakeScoreStore takes as PostgreSQL.
bool IsPostgresAddress(const std::string& address);

}  // namespace squall
