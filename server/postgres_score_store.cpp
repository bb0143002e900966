#include "server/postgres_score_store.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/group_commit.h"

namespace squall {
namespace {

// After a failed connect, further attempts fail at once for this long instead of each waiting on a
// dead server.
constexpr auto kDownFor = std::chrono::milliseconds(500);
constexpr auto kWaitForConnection = std::chrono::seconds(2);

// Several replicas may start together: the advisory lock lets one of them migrate at a time.
constexpr const char* kSchema =
    "SELECT pg_advisory_xact_lock(727274);"
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL,"
    "  created TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS entries (board TEXT NOT NULL, player TEXT NOT NULL,"
    "  name TEXT NOT NULL, score INTEGER NOT NULL, seconds INTEGER NOT NULL,"
    "  text TEXT NOT NULL, date TEXT NOT NULL, seq BIGINT NOT NULL,"
    "  PRIMARY KEY (board, player));"
    "CREATE INDEX IF NOT EXISTS entries_rank ON entries (board, score DESC, seq ASC);"
    "CREATE TABLE IF NOT EXISTS submissions (player TEXT NOT NULL, key TEXT NOT NULL,"
    "  board TEXT NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, key));"
    "CREATE SEQUENCE IF NOT EXISTS arrival;";

// One statement, so one round trip and its own transaction: the entry as it is now and as it
// was before (null when there was none). With an idempotency key ($8) the key is claimed in the
// same statement, and a key used before makes it write nothing and return no row.
#define SQUALL_UPSERT_TAIL                                                                   \
  " ON CONFLICT (board, player) DO UPDATE SET name = excluded.name,"                         \
  "  seconds = CASE WHEN excluded.score > e.score THEN excluded.seconds ELSE e.seconds END," \
  "  text = CASE WHEN excluded.score > e.score THEN excluded.text ELSE e.text END,"          \
  "  date = CASE WHEN excluded.score > e.score THEN excluded.date ELSE e.date END,"          \
  "  seq = CASE WHEN excluded.score > e.score THEN excluded.seq ELSE e.seq END,"             \
  "  score = GREATEST(e.score, excluded.score)"                                              \
  " RETURNING e.score, e.seq, (SELECT score FROM old), (SELECT seq FROM old),"               \
  "  (SELECT seq FROM arrived)"
// The arrival is taken once (a query with a volatile function is run once) and returned too:
// it orders renames.
constexpr const char* kUpsert =
    "WITH old AS (SELECT score, seq FROM entries WHERE board = $1 AND player = $2),"
    " arrived AS (SELECT nextval('arrival') AS seq)"
    " INSERT INTO entries AS e (board, player, name, score, seconds, text, date, seq)"
    " SELECT $1, $2, $3, $4::integer, $5::integer, $6, $7, seq FROM arrived" SQUALL_UPSERT_TAIL;
// claim yields a row only if this player has not used the key before. Without it arrived is empty,
// the INSERT has no row to insert and nothing is returned, which ReadOutcome takes as a duplicate.
// A repeated key therefore takes no number from the sequence either.
constexpr const char* kClaimAndUpsert =
    "WITH claim AS (INSERT INTO submissions (player, key, board, date) VALUES ($2, $8, $1, $7)"
    "  ON CONFLICT DO NOTHING RETURNING 1),"
    " old AS (SELECT score, seq FROM entries WHERE board = $1 AND player = $2),"
    " arrived AS (SELECT nextval('arrival') AS seq WHERE EXISTS (SELECT 1 FROM claim))"
    " INSERT INTO entries AS e (board, player, name, score, seconds, text, date, seq)"
    " SELECT $1, $2, $3, $4::integer, $5::integer, $6, $7, seq FROM arrived" SQUALL_UPSERT_TAIL;
#undef SQUALL_UPSERT_TAIL
constexpr const char* kUpsertName = "squall_upsert";
constexpr const char* kClaimAndUpsertName = "squall_claim_and_upsert";
// The sequence is read without advancing it. It also moves for scores that don't beat the old one,
// so the mark can be ahead of every stored seq.
constexpr const char* kMark = "SELECT last_value FROM arrival";
constexpr const char* kBoardKeys = "SELECT score, seq FROM entries WHERE board = $1";

// Rows reads these columns by position, so the order here and there must change together.
#define SQUALL_COLUMNS "player, name, score, seconds, text, date, seq"
constexpr const char* kFirstPage = "SELECT " SQUALL_COLUMNS
                                   " FROM entries WHERE board = $1"
                                   " ORDER BY score DESC, seq ASC LIMIT $2";
// Continues strictly after the row at score $3 and seq $4. After score 50, seq 7, a row of 50 with
// seq 9 follows and one with seq 3 does not. Since it starts from a key and not an offset, scores
// added above don't shift the page.
constexpr const char* kNextPage = "SELECT " SQUALL_COLUMNS
                                  " FROM entries WHERE board = $1 AND (score < $3 OR"
                                  " (score = $3 AND seq > $4)) ORDER BY score DESC, seq ASC"
                                  " LIMIT $2";
// Both sort directions are turned round, so LIMIT keeps the rows nearest to the given one; the
// caller has to reverse them to get rank order.
constexpr const char* kAbove = "SELECT " SQUALL_COLUMNS
                               " FROM entries WHERE board = $1 AND (score > $3 OR"
                               " (score = $3 AND seq < $4)) ORDER BY score ASC, seq DESC LIMIT $2";
constexpr const char* kOne =
    "SELECT " SQUALL_COLUMNS " FROM entries WHERE board = $1 AND player = $2";
#undef SQUALL_COLUMNS
constexpr const char* kCountAbove =
    "SELECT COUNT(*) FROM entries WHERE board = $1 AND (score > $2 OR (score = $2 AND seq < $3))";
constexpr const char* kCount = "SELECT COUNT(*) FROM entries WHERE board = $1";

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnDeleter {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnDeleter>;

// The connection's last error, without the line end libpq gives it.
std::string ConnectionError(PGconn* c) {
  std::string error = PQerrorMessage(c);
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  return error;
}

// Runs one statement with text parameters; values never enter the SQL text.
Result Run(PGconn* c, const char* sql, const std::vector<std::string>& params, std::string& error) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  Result r(PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                        nullptr, 0));
  ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    error = ConnectionError(c);
    return nullptr;
  }
  return r;
}

bool Exec(PGconn* c, const char* sql, std::string& error) {
  Result r(PQexec(c, sql));
  ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    error = ConnectionError(c);
    return false;
  }
  return true;
}

// rank stays 0 here because the table doesn't hold it; Page and StandingInTransaction fill it in.
std::vector<ScoreRow> Rows(PGresult* r) {
  std::vector<ScoreRow> rows;
  for (int i = 0; i < PQntuples(r); ++i) {
    rows.push_back({PQgetvalue(r, i, 0), PQgetvalue(r, i, 1),
                    static_cast<int32_t>(std::stol(PQgetvalue(r, i, 2))),
                    static_cast<int32_t>(std::stol(PQgetvalue(r, i, 3))), PQgetvalue(r, i, 4),
                    PQgetvalue(r, i, 5), std::stoll(PQgetvalue(r, i, 6)), 0});
  }
  return rows;
}

// Reads the first cell as a number, so it also serves for the schema version and the sequence
// mark; no rows count as 0.
int64_t Count(PGresult* r) {
  return PQntuples(r) > 0 ? std::stoll(PQgetvalue(r, 0, 0)) : 0;
}

// A fixed number of connections, made on first use and re-made when found broken.
class Pool {
 public:
  // Starts with size null slots, so nothing connects until the first Take. The number of slots is
  // the limit on connections; with none, each Take would time out.
  Pool(std::string url, int size) : url_(std::move(url)), idle_(static_cast<std::size_t>(size)) {}

  // Holds one slot for its scope. It must be tested before get() is used, and it must not outlive
  // the pool.
  class Lease {
   public:
    Lease(Pool& pool, std::string& error) : pool_(pool) { conn_ = pool.Take(error); }
    ~Lease() {
      // When Take failed it has already returned the slot or never got one, so giving it back here
      // would add a slot too many.
      if (conn_ || discarded_) pool_.Give(std::move(conn_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    explicit operator bool() const { return conn_ != nullptr; }
    PGconn* get() const { return conn_.get(); }
    // Gives the slot back without this connection: the next one is made afresh.
    void Discard() {
      discarded_ = conn_ != nullptr;
      conn_.reset();
    }

   private:
    Pool& pool_;
    Conn conn_;
    bool discarded_ = false;
  };

  int InUse() const { return inUse_.load(); }

  // Statements every connection made from now on prepares (parsed and planned once, not per
  // call); set once the schema exists, before the pool is shared.
  struct Prepared {
    const char* name;
    const char* sql;
  };
  void PrepareOnConnect(std::vector<Prepared> statements) { prepared_ = std::move(statements); }

 private:
  friend class Lease;

  Conn Take(std::string& error) {
    Conn conn;
    {
      std::unique_lock lock(mutex_);
      if (!free_.wait_for(lock, kWaitForConnection, [this] { return !idle_.empty(); })) {
        error = "no free database connection";
        return nullptr;
      }
      // The slot given back last is taken first, so a lightly used pool keeps reusing few
      // connections and leaves its other slots unconnected.
      conn = std::move(idle_.back());
      idle_.pop_back();
      ++inUse_;
    }
    // PQstatus only tells what libpq last saw and sends nothing, so a link that died while idle
    // passes here and shows up in the next statement.
    if (conn && PQstatus(conn.get()) == CONNECTION_OK) return conn;
    // Done without the mutex, since connecting can block and others must still be able to take and
    // give slots.
    conn = Connect(error);
    // The slot goes back empty, or each failed connect would shrink the pool for good.
    if (!conn) Give(nullptr);
    return conn;
  }

  void Give(Conn conn) {
    // A broken connection is closed before the lock is taken, and its slot goes back null to be
    // connected afresh.
    if (conn && PQstatus(conn.get()) != CONNECTION_OK) conn.reset();
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(conn));
      --inUse_;
    }
    free_.notify_one();
  }

  Conn Connect(std::string& error) {
    auto now = std::chrono::steady_clock::now();
    if (now < downUntil_.load()) {
      error = "database unreachable";
      return nullptr;
    }
    Conn conn(PQconnectdb(url_.c_str()));
    bool up = conn && PQstatus(conn.get()) == CONNECTION_OK;
    // A connection that lacks one of the statements can't serve its users, so a failed prepare
    // counts as a failed connect.
    for (std::size_t i = 0; up && i < prepared_.size(); ++i) {
      Result r(PQprepare(conn.get(), prepared_[i].name, prepared_[i].sql, 0, nullptr));
      up = r && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    }
    if (!up) {
      error = conn ? PQerrorMessage(conn.get()) : "out of memory";
      while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
      downUntil_ = std::chrono::steady_clock::now() + kDownFor;
      return nullptr;
    }
    // Notices ("relation already exists, skipping") are expected at start-up; not for stderr.
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
  }

  std::string url_;
  std::vector<Prepared> prepared_;
  std::mutex mutex_;
  std::condition_variable free_;
  std::vector<Conn> idle_;  // a null entry is a slot whose connection is yet to be made
  std::atomic<int> inUse_{0};
  std::atomic<std::chrono::steady_clock::time_point> downUntil_{};
};

class PostgresScoreStore : public ScoreStore {
 public:
  PostgresScoreStore(const std::string& url, int poolSize)
      : poolSize_(poolSize), readers_(url, poolSize), writers_(url, poolSize) {}

  bool Open(std::string& error) override {
    Pool::Lease c(writers_, error);
    if (!c) return false;
    // The schema, the version check and the version row share one transaction, so the advisory
    // lock is held to its end and a failure leaves nothing half made.
    if (!Exec(c.get(), "BEGIN", error)) return false;
    bool ok = Exec(c.get(), kSchema, error);
    Result v = ok ? Run(c.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_version", {}, error)
                  : nullptr;
    int64_t version = v ? Count(v.get()) : 0;
    ok = ok && v;
    // An empty table reads as 0 and gets the current number below; a number higher than this code
    // knows is an error.
    if (ok && version > kScoreSchemaVersion) {
      error = "database schema version " + std::to_string(version) + " is newer than this service";
      ok = false;
    }
    if (ok && version < kScoreSchemaVersion) {
      ok = Exec(c.get(), "DELETE FROM schema_version", error) &&
           Run(c.get(), "INSERT INTO schema_version (version) VALUES ($1)",
               {std::to_string(kScoreSchemaVersion)}, error);
    }
    std::string ignored;
    if (!ok) Exec(c.get(), "ROLLBACK", ignored);
    ok = ok && Exec(c.get(), "COMMIT", error);
    // From here on the tables exist: every connection prepares the score statements, and this
    // one, made before, goes.
    writers_.PrepareOnConnect({{kUpsertName, kUpsert}, {kClaimAndUpsertName, kClaimAndUpsert}});
    c.Discard();
    return ok;
  }

  bool Ping(std::string& error) override {
    Pool::Lease c(readers_, error);
    return c && Exec(c.get(), "SELECT 1", error);
  }

  bool AddPlayer(const std::string& id, const std::string& tokenHash, const std::string& date,
                 bool& created, std::string& error) override {
    Pool::Lease c(writers_, error);
    if (!c) return false;
    Result r = Run(c.get(),
                   "INSERT INTO players (id, token_hash, created) VALUES ($1, $2, $3)"
                   " ON CONFLICT DO NOTHING",
                   {id, tokenHash, date}, error);
    if (!r) return false;
    // A taken id inserts 0 rows: the call succeeds, created is false and the stored token hash
    // stays.
    created = std::string(PQcmdTuples(r.get())) == "1";
    return true;
  }

  bool PlayerTokenHash(const std::string& id, std::optional<std::string>& hash,
                       std::string& error) override {
    Pool::Lease c(readers_, error);
    if (!c) return false;
    Result r = Run(c.get(), "SELECT token_hash FROM players WHERE id = $1", {id}, error);
    if (!r) return false;
    hash.reset();
    if (PQntuples(r.get()) > 0) hash = PQgetvalue(r.get(), 0, 0);
    return true;
  }

  // Each caller is told only once its own group's transaction is committed.
  void SubmitAsync(ScoreSubmission s, SubmitDone done) override {
    groups_.Submit(std::move(s), std::move(done));
  }

  void OnRecorded(RecordedHook hook) override { groups_.OnRecorded(std::move(hook)); }

  bool ArrivalMark(int64_t& mark, std::string& error) override {
    Pool::Lease c(readers_, error);
    if (!c) return false;
    Result r = Run(c.get(), kMark, {}, error);
    if (r) mark = Count(r.get());
    return r != nullptr;
  }

  bool BoardKeys(const std::string& board, std::vector<EntryKey>& keys, int64_t& mark,
                 std::string& error) override {
    Pool::Lease c(readers_, error);
    if (!c) return false;
    // Each statement has its own snapshot, and the mark comes first, so a score that arrives and
    // commits between the two is in keys with a seq above the mark. The other order would put its
    // seq at or below the mark while leaving it out of keys.
    Result m = Run(c.get(), kMark, {}, error);
    Result r = m ? Run(c.get(), kBoardKeys, {board}, error) : nullptr;
    if (!r) return false;
    mark = Count(m.get());
    keys.clear();
    keys.reserve(static_cast<std::size_t>(PQntuples(r.get())));
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      keys.push_back({static_cast<int32_t>(std::stol(PQgetvalue(r.get(), i, 0))),
                      std::stoll(PQgetvalue(r.get(), i, 1))});
    }
    return true;
  }

  bool Page(const std::string& board, int limit, const std::optional<BoardCursor>& after,
            std::vector<ScoreRow>& rows, std::string& error) override {
    Pool::Lease c(readers_, error);
    if (!c) return false;
    std::vector<std::string> params = {board, std::to_string(limit)};
    if (after) {
      params.push_back(std::to_string(after->score));
      params.push_back(std::to_string(after->seq));
    }
    Result r = Run(c.get(), after ? kNextPage : kFirstPage, params, error);
    if (!r) return false;
    rows = Rows(r.get());
    // Ranks go on from the cursor's instead of being counted: after rank 20 the first row is 21.
    int64_t rank = after ? after->rank : 0;
    for (auto& row : rows) row.rank = ++rank;
    return true;
  }

  bool Standing(const std::string& board, const std::string& player, int around,
                PlayerStanding& out, std::string& error) override {
    Pool::Lease c(readers_, error);
    if (!c) return false;
    // One snapshot, so rank, total and neighbours describe the same moment.
    if (!Exec(c.get(), "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", error)) return false;
    bool ok = StandingInTransaction(c.get(), board, player, around, out, error);
    std::string ignored;
    // The transaction only read, so an error from COMMIT doesn't matter. PostgreSQL answers COMMIT
    // in a failed transaction with a rollback, so this ends it in both cases.
    Exec(c.get(), "COMMIT", ignored);
    return ok;
  }

  int PoolInUse() const override { return readers_.InUse() + writers_.InUse(); }
  int WriteConcurrency() const override { return poolSize_; }

 private:
  static std::vector<std::string> SubmitParams(const ScoreSubmission& s) {
    const ScoreRow& r = s.row;
    // The order must match $1 to $7 in both statements; the key, if there is one, is $8.
    std::vector<std::string> params = {
        s.board, r.player, r.name, std::to_string(r.score), std::to_string(r.seconds),
        r.text,  r.date};
    if (!s.idempotencyKey.empty()) params.push_back(s.idempotencyKey);
    return params;
  }
  // The name of the score's prepared statement.
  static const char* SubmitStatement(const ScoreSubmission& s) {
    return s.idempotencyKey.empty() ? kUpsertName : kClaimAndUpsertName;
  }

  // A group goes in one transaction and one round trip: BEGIN, each score's statement in
  // arrival order (so a tie ranks the one that came first first, and a key claimed earlier in
  // the group makes a later use of it a duplicate), COMMIT, all sent before any answer is read.
  // Should any of it fail, nothing of the group was kept, and each score goes again on its own,
  // so one bad score fails only itself.
  void CommitGroup(const std::vector<GroupCommit::Waiting*>& group) {
    std::string error;
    Pool::Lease c(writers_, error);
    if (!c) {
      for (GroupCommit::Waiting* w : group) w->error = error;
      return;
    }
    if (group.size() > 1 && CommitPipelined(c.get(), group)) return;
    if (PQpipelineStatus(c.get()) != PQ_PIPELINE_OFF) {
      // A pipeline cut off while it was being sent still has answers owed on this connection,
      // so it is closed rather than reused. The scores fail as a store error, and a retry under
      // its key counts once even where the group's commit did reach the database.
      const std::string why =
          "the database connection failed mid-commit: " + ConnectionError(c.get());
      for (GroupCommit::Waiting* w : group) w->error = why;
      c.Discard();
      return;
    }
    for (GroupCommit::Waiting* w : group) {
      w->ok = SubmitOnce(c.get(), w->submission, w->outcome, w->error);
    }
  }

  static bool Send(PGconn* c, const char* sql) {
    return PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  }
  static bool SendPrepared(PGconn* c, const char* name, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    return PQsendQueryPrepared(c, name, static_cast<int>(values.size()), values.data(), nullptr,
                               nullptr, 0) == 1;
  }

  // Reads one statement's answer in a pipeline: its result, then the null that ends it.
  static Result Next(PGconn* c) {
    Result r(PQgetResult(c));
    if (r) Result(PQgetResult(c));
    return r;
  }

  static bool CommitPipelined(PGconn* c, const std::vector<GroupCommit::Waiting*>& group) {
    if (PQenterPipelineMode(c) != 1) return false;
    bool sent = Send(c, "BEGIN");
    for (GroupCommit::Waiting* w : group) {
      sent = sent && SendPrepared(c, SubmitStatement(w->submission), SubmitParams(w->submission));
    }
    sent = sent && Send(c, "COMMIT") && PQpipelineSync(c) == 1;
    bool ok = sent;
    if (sent) {
      Result begin = Next(c);
      ok = begin && PQresultStatus(begin.get()) == PGRES_COMMAND_OK;
      for (GroupCommit::Waiting* w : group) {
        Result r = Next(c);
        bool read = r && PQresultStatus(r.get()) == PGRES_TUPLES_OK;
        w->outcome = {};
        ok = ok && read && ReadOutcome(r.get(), w->submission, w->outcome, w->error);
      }
      Result commit = Next(c);
      ok = ok && commit && PQresultStatus(commit.get()) == PGRES_COMMAND_OK;
      Result sync(PQgetResult(c));  // the pipeline's end
    }
    PQexitPipelineMode(c);
    std::string ignored;
    if (!ok && PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) != PQTRANS_IDLE) {
      Exec(c, "ROLLBACK", ignored);
    }
    if (ok) {
      for (GroupCommit::Waiting* w : group) w->ok = true;
    }
    return ok;
  }

  static bool SubmitOnce(PGconn* c, const ScoreSubmission& s, SubmitOutcome& outcome,
                         std::string& error) {
    outcome = {};
    bool sent = SendPrepared(c, SubmitStatement(s), SubmitParams(s));
    Result now(sent ? PQgetResult(c) : nullptr);
    Result end(now ? PQgetResult(c) : nullptr);  // the null that ends the statement's results
    if (!now || PQresultStatus(now.get()) != PGRES_TUPLES_OK) {
      error = ConnectionError(c);
      return false;
    }
    return ReadOutcome(now.get(), s, outcome, error);
  }

  // The entry before and after one score's statement; a used key returns no row.
  static bool ReadOutcome(PGresult* now, const ScoreSubmission& s, SubmitOutcome& outcome,
                          std::string& error) {
    bool keyed = !s.idempotencyKey.empty();
    if (PQntuples(now) != 1) {
      // With a key, no row means that the key was used before: a success marked as duplicate, with
      // before and after left at their defaults.
      outcome.duplicate = keyed;
      if (!keyed) error = "the score was not recorded";
      return keyed;
    }
    auto number = [&](int column) { return std::stoll(PQgetvalue(now, 0, column)); };
    outcome.after = {static_cast<int32_t>(number(0)), number(1)};
    // The old score is null when the player had no entry, and number() must not read a null
    // column: its text is empty and stoll would throw.
    outcome.existed = PQgetisnull(now, 0, 2) == 0;
    if (outcome.existed) outcome.before = {static_cast<int32_t>(number(2)), number(3)};
    // Differs from the seq in after when the old score stood, since the entry then keeps its old
    // seq.
    outcome.arrival = number(4);
    return true;
  }

  static bool StandingInTransaction(PGconn* c, const std::string& board, const std::string& player,
                                    int around, PlayerStanding& out, std::string& error) {
    out = {};
    Result one = Run(c, kOne, {board, player}, error);
    Result count = one ? Run(c, kCount, {board}, error) : nullptr;
    if (!count) return false;
    out.total = Count(count.get());
    std::vector<ScoreRow> found = Rows(one.get());
    // A player without an entry is no error: found stays false and total is still set.
    if (found.empty()) return true;
    out.found = true;
    out.entry = found.front();
    const std::string score = std::to_string(out.entry.score);
    const std::string seq = std::to_string(out.entry.seq);
    const std::string n = std::to_string(around);
    Result above = Run(c, kCountAbove, {board, score, seq}, error);
    Result up = above ? Run(c, kAbove, {board, n, score, seq}, error) : nullptr;
    Result down = up ? Run(c, kNextPage, {board, n, score, seq}, error) : nullptr;
    if (!down) return false;
    out.entry.rank = Count(above.get()) + 1;
    std::vector<ScoreRow> before = Rows(up.get());
    // With 9 rows above, the entry's rank is 10; with around 2, before holds 2 rows, so rank
    // starts at 8. The loop runs backwards, as kAbove returns the nearest first, and gives 8 and
    // 9, leaving rank at 10, so the rows below get 11 and 12.
    int64_t rank = out.entry.rank - static_cast<int64_t>(before.size());
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
      it->rank = rank++;
      out.around.push_back(*it);
    }
    out.around.push_back(out.entry);
    for (auto& r : Rows(down.get())) {
      r.rank = ++rank;
      out.around.push_back(r);
    }
    return true;
  }

  int poolSize_;
  Pool readers_;
  Pool writers_;
  // Declared after the pools, so it is built after and destroyed before the connections its
  // committer uses.
  GroupCommit groups_{[this](const auto& group) { CommitGroup(group); }};
};

}  // namespace

std::unique_ptr<ScoreStore> MakePostgresScoreStore(const std::string& url, int poolSize) {
  return std::make_unique<PostgresScoreStore>(url, poolSize);
}

}  // namespace squall
