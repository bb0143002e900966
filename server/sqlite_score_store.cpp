#include "server/sqlite_score_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/group_commit.h"

namespace squall {
namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr auto kCheckpointEvery = std::chrono::milliseconds(200);
// A log longer than this many pages (4 KiB each, 128 MiB) is brought back to its start; below the
// journal size limit, so starting over never has to cut the file down first.
constexpr int kRestartLogPages = 32768;
constexpr int kRestartPatienceMs = 100;
constexpr int kCatchUpRounds = 4;
constexpr auto kQuickCopy = std::chrono::milliseconds(5);

// Version 1 was a single `scores` table keyed by name; version 2 keys entries by player.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL,"
    "  created TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS entries (board TEXT NOT NULL, player TEXT NOT NULL,"
    "  name TEXT NOT NULL, score INTEGER NOT NULL, seconds INTEGER NOT NULL,"
    "  text TEXT NOT NULL, date TEXT NOT NULL, seq INTEGER NOT NULL,"
    "  PRIMARY KEY (board, player));"
    "CREATE INDEX IF NOT EXISTS entries_rank ON entries (board, score DESC, seq ASC);"
    "CREATE TABLE IF NOT EXISTS submissions (player TEXT NOT NULL, key TEXT NOT NULL,"
    "  board TEXT NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, key));"
    "CREATE TABLE IF NOT EXISTS arrival (next INTEGER NOT NULL);"
    "INSERT INTO arrival (next) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM arrival);";

// Carries name-keyed scores of version 1 over, oldest first so that ties keep their order.
constexpr const char* kFromVersion1 =
    "INSERT OR IGNORE INTO entries (board, player, name, score, seconds, text, date, seq)"
    " SELECT board, 'name:' || name, name, score, seconds, text, date,"
    "  ROW_NUMBER() OVER (ORDER BY date, name) FROM scores;"
    "UPDATE arrival SET next = (SELECT COALESCE(MAX(seq), 0) + 1 FROM entries);"
    "DROP TABLE scores;";

constexpr const char* kSetArrival = "UPDATE arrival SET next = ?1";
constexpr const char* kMark = "SELECT next FROM arrival";
constexpr const char* kKeyOf = "SELECT score, seq FROM entries WHERE board = ?1 AND player = ?2";
constexpr const char* kBoardKeys = "SELECT score, seq FROM entries WHERE board = ?1";

constexpr const char* kClaimKey =
    "INSERT OR IGNORE INTO submissions (player, key, board, date) VALUES (?1, ?2, ?3, ?4)";

constexpr const char* kUpsert =
    "INSERT INTO entries (board, player, name, score, seconds, text, date, seq)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
    " ON CONFLICT (board, player) DO UPDATE SET name = excluded.name,"
    "  seconds = CASE WHEN excluded.score > score THEN excluded.seconds ELSE seconds END,"
    "  text = CASE WHEN excluded.score > score THEN excluded.text ELSE text END,"
    "  date = CASE WHEN excluded.score > score THEN excluded.date ELSE date END,"
    "  seq = CASE WHEN excluded.score > score THEN excluded.seq ELSE seq END,"
    "  score = MAX(score, excluded.score)";

constexpr const char* kColumns = "player, name, score, seconds, text, date, seq";

const std::string kFirstPage = std::string("SELECT ") + kColumns +
                               " FROM entries WHERE board = ?1"
                               " ORDER BY score DESC, seq ASC LIMIT ?2";
const std::string kNextPage = std::string("SELECT ") + kColumns +
                              " FROM entries WHERE board = ?1 AND (score < ?3 OR"
                              " (score = ?3 AND seq > ?4)) ORDER BY score DESC, seq ASC LIMIT ?2";
const std::string kAbove = std::string("SELECT ") + kColumns +
                           " FROM entries WHERE board = ?1 AND (score > ?3 OR"
                           " (score = ?3 AND seq < ?4)) ORDER BY score ASC, seq DESC LIMIT ?2";
const std::string kOne =
    std::string("SELECT ") + kColumns + " FROM entries WHERE board = ?1 AND player = ?2";
constexpr const char* kCountAbove =
    "SELECT COUNT(*) FROM entries WHERE board = ?1 AND (score > ?2 OR (score = ?2 AND seq < ?3))";
constexpr const char* kCount = "SELECT COUNT(*) FROM entries WHERE board = ?1";

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DbDeleter {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbDeleter>;

// A connection with the statements it has prepared, kept by their SQL text (each text is a
// constant, so its address names it): a statement is parsed once per connection, not per call.
struct Connection {
  Db db;
  std::unordered_map<const char*, Statement> statements;  // finalized before the db closes
  sqlite3* get() const { return db.get(); }
};
using ConnectionPtr = std::unique_ptr<Connection>;

// A bound statement; every value goes through a bind call, never into the SQL text. Made on a
// Connection it uses (and afterwards resets) the connection's kept statement; made on a bare
// handle it prepares a statement of its own, for one-off work.
class Query {
 public:
  Query(Connection& c, const char* sql) : db_(c.get()) {
    auto& kept = c.statements[sql];
    if (!kept) {
      sqlite3_stmt* raw = nullptr;
      if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) == SQLITE_OK) {
        kept.reset(raw);
      }
    }
    s_ = kept.get();
  }
  Query(Connection& c, const std::string& sql) : Query(c, sql.c_str()) {}
  Query(sqlite3* db, const std::string& sql) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) == SQLITE_OK) owned_.reset(raw);
    s_ = owned_.get();
  }
  ~Query() {
    if (s_ && !owned_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Text(int index, const std::string& text) {
    if (s_) {
      sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  Query& Int(int index, int64_t value) {
    if (s_) sqlite3_bind_int64(s_, index, value);
    return *this;
  }
  // Steps once; true for a row, false when done or failed (see Failed()).
  bool Row() {
    if (!s_) return false;
    rc_ = sqlite3_step(s_);
    return rc_ == SQLITE_ROW;
  }
  bool Failed() const { return !s_ || (rc_ != SQLITE_DONE && rc_ != SQLITE_ROW); }
  bool Run(std::string& error) {
    while (Row()) {
    }
    if (Failed()) error = sqlite3_errmsg(db_);
    return !Failed();
  }
  int64_t ColumnInt(int c) const { return sqlite3_column_int64(s_, c); }
  std::string ColumnText(int c) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_, c))) : "";
  }
  ScoreRow Entry() const {
    return {ColumnText(0),
            ColumnText(1),
            static_cast<int32_t>(ColumnInt(2)),
            static_cast<int32_t>(ColumnInt(3)),
            ColumnText(4),
            ColumnText(5),
            ColumnInt(6),
            0};
  }
  EntryKey Key() const { return {static_cast<int32_t>(ColumnInt(0)), ColumnInt(1)}; }
  int64_t Changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_;
  Statement owned_;
  sqlite3_stmt* s_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "sqlite error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool ReadRows(Query& q, std::vector<ScoreRow>& rows, std::string& error) {
  while (q.Row()) rows.push_back(q.Entry());
  if (q.Failed()) error = "read failed";
  return !q.Failed();
}

class SqliteScoreStore : public ScoreStore {
 public:
  explicit SqliteScoreStore(std::string path) : path_(std::move(path)) {}

  ~SqliteScoreStore() override {
    groups_.Stop();  // it writes through the connections below
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
  }

  bool Open(std::string& error) override {
    writer_ = Connect(error);
    if (!writer_) return false;
    // WAL keeps readers and the writer apart and survives a crash mid-write. Its checkpoints,
    // which wait for the disk, run on a thread of their own instead of inside some commit.
    // No memory map: the file grows with every new entry, and each growth remapped it in every
    // connection (page faults and cross-core TLB flushes cost more than the reads saved).
    if (!Exec(writer_->get(),
              "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
              "PRAGMA journal_size_limit=268435456; PRAGMA cache_size=-65536;",
              error) ||
        !Migrate(error)) {
      error = path_ + ": " + error;
      return false;
    }
    // A connection checkpoints only once it has opened the database and seen its log.
    ConnectionPtr checkpoints = Connect(error);
    if (!checkpoints || !Exec(checkpoints->get(), "PRAGMA journal_mode=WAL", error)) return false;
    // Writes wait while it starts the log over; a reader of another process that keeps a
    // snapshot open makes it give up and try again later rather than hold them long.
    sqlite3_busy_timeout(checkpoints->get(), kRestartPatienceMs);
    checkpointer_ = std::thread([this, c = std::move(checkpoints)] { Checkpoints(*c); });
    return true;
  }

  bool Ping(std::string& error) override {
    Lease db(*this, error);
    return db && Query(db.conn(), "SELECT 1").Run(error);
  }

  bool AddPlayer(const std::string& id, const std::string& tokenHash, const std::string& date,
                 bool& created, std::string& error) override {
    std::lock_guard lock(writeMutex_);
    Query q(*writer_,
            "INSERT OR IGNORE INTO players (id, token_hash, created) VALUES (?1, ?2, ?3)");
    q.Text(1, id).Text(2, tokenHash).Text(3, date);
    if (!q.Run(error)) return false;
    created = q.Changes() == 1;
    return true;
  }

  bool PlayerTokenHash(const std::string& id, std::optional<std::string>& hash,
                       std::string& error) override {
    Lease db(*this, error);
    if (!db) return false;
    Query q(db.conn(), "SELECT token_hash FROM players WHERE id = ?1");
    q.Text(1, id);
    hash.reset();
    if (q.Row()) hash = q.ColumnText(0);
    if (q.Failed()) error = sqlite3_errmsg(db.get());
    return !q.Failed();
  }

  // Each caller is told only once its own group's transaction is committed.
  void SubmitAsync(ScoreSubmission s, SubmitDone done) override {
    groups_.Submit(std::move(s), std::move(done));
  }

  void OnRecorded(RecordedHook hook) override { groups_.OnRecorded(std::move(hook)); }

  bool ArrivalMark(int64_t& mark, std::string& error) override {
    Lease db(*this, error);
    if (!db) return false;
    Query q(db.conn(), kMark);
    if (q.Row()) mark = q.ColumnInt(0);
    if (q.Failed()) error = sqlite3_errmsg(db.get());
    return !q.Failed();
  }

  bool BoardKeys(const std::string& board, std::vector<EntryKey>& keys, int64_t& mark,
                 std::string& error) override {
    Lease db(*this, error);
    if (!db || !Exec(db.get(), "BEGIN", error)) return false;
    bool ok = false;
    {
      Query m(db.conn(), kMark);
      Query q(db.conn(), kBoardKeys);
      q.Text(1, board);
      if (m.Row()) mark = m.ColumnInt(0);
      keys.clear();
      while (q.Row()) keys.push_back(q.Key());
      ok = !m.Failed() && !q.Failed();
      if (!ok) error = sqlite3_errmsg(db.get());
    }
    std::string ignored;
    Exec(db.get(), "COMMIT", ignored);
    return ok;
  }

  bool Page(const std::string& board, int limit, const std::optional<BoardCursor>& after,
            std::vector<ScoreRow>& rows, std::string& error) override {
    Lease db(*this, error);
    if (!db) return false;
    Query q(db.conn(), after ? kNextPage : kFirstPage);
    q.Text(1, board).Int(2, limit);
    if (after) q.Int(3, after->score).Int(4, after->seq);
    rows.clear();
    if (!ReadRows(q, rows, error)) return false;
    int64_t rank = after ? after->rank : 0;
    for (auto& r : rows) r.rank = ++rank;
    return true;
  }

  bool Standing(const std::string& board, const std::string& player, int around,
                PlayerStanding& out, std::string& error) override {
    Lease db(*this, error);
    if (!db) return false;
    // One read transaction, so rank, total and neighbours describe the same moment.
    if (!Exec(db.get(), "BEGIN", error)) return false;
    bool ok = StandingInTransaction(db.conn(), board, player, around, out, error);
    std::string ignored;
    Exec(db.get(), "COMMIT", ignored);
    return ok;
  }

  int PoolInUse() const override { return readersInUse_.load() + writesInFlight_.load(); }
  // One writing connection.
  int WriteConcurrency() const override { return 1; }

 private:
  void CommitGroup(const std::vector<GroupCommit::Waiting*>& group) {
    std::lock_guard lock(writeMutex_);
    Connection& db = *writer_;
    writesInFlight_ += static_cast<int>(group.size());
    std::string error;
    bool ok = Exec(db.get(), "BEGIN IMMEDIATE", error);
    // The arrival counter is read and written once a group: the write lock keeps other
    // processes out meanwhile.
    int64_t next = 0;
    {
      Query mark(db, kMark);
      if (ok && mark.Row()) {
        next = mark.ColumnInt(0);
      } else if (ok) {
        ok = false;
        error = sqlite3_errmsg(db.get());
      }
    }
    for (GroupCommit::Waiting* w : group) {
      ok = ok && SubmitInTransaction(db, w->submission, w->outcome, next, error);
    }
    ok = ok && Query(db, kSetArrival).Int(1, next).Run(error) && Exec(db.get(), "COMMIT", error);
    if (!ok) {
      std::string ignored;
      Exec(db.get(), "ROLLBACK", ignored);
    }
    writesInFlight_ -= static_cast<int>(group.size());
    for (GroupCommit::Waiting* w : group) {
      w->ok = ok;
      w->error = error;
    }
  }
  // A reading connection for the length of one call, returned to the pool afterwards.
  class Lease {
   public:
    Lease(SqliteScoreStore& store, std::string& error) : store_(store) {
      {
        std::lock_guard lock(store.readMutex_);
        if (!store.idleReaders_.empty()) {
          db_ = std::move(store.idleReaders_.back());
          store.idleReaders_.pop_back();
        }
      }
      if (!db_) db_ = store.Connect(error);
      if (db_) ++store.readersInUse_;
    }
    ~Lease() {
      if (!db_) return;
      --store_.readersInUse_;
      std::lock_guard lock(store_.readMutex_);
      store_.idleReaders_.push_back(std::move(db_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    explicit operator bool() const { return db_ != nullptr; }
    sqlite3* get() const { return db_->get(); }
    Connection& conn() const { return *db_; }

   private:
    SqliteScoreStore& store_;
    ConnectionPtr db_;
  };

  // Copies the log into the database now and then, without waiting for any lock: readers and
  // the writer go on meanwhile. But under steady writes a passive checkpoint never reaches the
  // log's end (more comes while it copies), and a log starts over only from a checkpoint that
  // did: it grew by 100 MB a second, every read searched it, and when writes paused at last the
  // first commit after cut the file down for a stall of half a second. So once the log is
  // long, writes wait while the last few pages are copied and the readers move off the log (see
  // CatchUp for what keeps that short), and the next commit starts it over.
  void Checkpoints(Connection& c) {
    std::unique_lock lock(checkpointMutex_);
    while (!checkpointWake_.wait_for(lock, kCheckpointEvery, [this] { return stopping_; })) {
      lock.unlock();
      int logPages = 0;
      sqlite3_wal_checkpoint_v2(c.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
      if (logPages > kRestartLogPages) {
        CatchUp(c);
        std::lock_guard writes(writeMutex_);
        sqlite3_wal_checkpoint_v2(c.get(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
      }
      lock.lock();
    }
  }

  // Before writes are held for a restart. A passive copy under steady writes never reaches the
  // log's end, and only a copy that does syncs the database file: so the restart had to sync
  // the log written since the last copy, copy it, and then sync every page copied since the
  // last restart, all while writes waited (50 to 120 ms, more as the database grew). Here the
  // file is synced first, and the log copied again until a copy is quick, each copying what came
  // in during the one before; the pause is left with the last few milliseconds' writes.
  void CatchUp(Connection& c) {
    SyncDatabaseFile();
    for (int round = 0; round < kCatchUpRounds; ++round) {
      auto started = std::chrono::steady_clock::now();
      sqlite3_wal_checkpoint_v2(c.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (std::chrono::steady_clock::now() - started < kQuickCopy) break;
    }
  }

  // Any descriptor of the file syncs its pages.
  void SyncDatabaseFile() const {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::close(fd);
  }

  ConnectionPtr Connect(std::string& error) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
      error = "open " + path_ + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory");
      sqlite3_close(raw);
      return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    auto c = std::make_unique<Connection>();
    c->db.reset(raw);
    return c;
  }

  bool Migrate(std::string& error) {
    sqlite3* db = writer_->get();
    if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = Exec(db, kSchema, error);
    int64_t version = 0;
    if (ok) {
      Query v(db, "SELECT MAX(version) FROM schema_version");
      if (v.Row()) version = v.ColumnInt(0);
    }
    if (ok && version > kScoreSchemaVersion) {
      error = "database schema version " + std::to_string(version) + " is newer than this service";
      ok = false;
    }
    if (ok && version < kScoreSchemaVersion) {
      bool hasVersion1 = false;
      {
        // Finished before the old table is dropped: a live statement would lock it.
        Query old(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'scores'");
        hasVersion1 = old.Row();
      }
      if (hasVersion1) ok = Exec(db, kFromVersion1, error);
      ok = ok && Exec(db, "DELETE FROM schema_version", error) &&
           Query(db, "INSERT INTO schema_version (version) VALUES (?1)")
               .Int(1, kScoreSchemaVersion)
               .Run(error);
    }
    std::string ignored;
    if (!ok) Exec(db, "ROLLBACK", ignored);
    return ok && Exec(db, "COMMIT", error);
  }

  // `nextArrival` is the arrival counter of the transaction, written back by the caller.
  static bool SubmitInTransaction(Connection& db, const ScoreSubmission& s, SubmitOutcome& outcome,
                                  int64_t& nextArrival, std::string& error) {
    outcome = {};
    if (!s.idempotencyKey.empty()) {
      Query claim(db, kClaimKey);
      claim.Text(1, s.row.player).Text(2, s.idempotencyKey).Text(3, s.board).Text(4, s.row.date);
      if (!claim.Run(error)) return false;
      outcome.duplicate = claim.Changes() == 0;
      if (outcome.duplicate) return true;
    }
    {
      Query old(db, kKeyOf);
      old.Text(1, s.board).Text(2, s.row.player);
      outcome.existed = old.Row();
      if (outcome.existed) outcome.before = old.Key();
      if (old.Failed()) {
        error = sqlite3_errmsg(db.get());
        return false;
      }
    }
    int64_t arrival = nextArrival++;
    outcome.arrival = arrival;
    const ScoreRow& r = s.row;
    bool improves = !outcome.existed || r.score > outcome.before.score;
    outcome.after = improves ? EntryKey{r.score, arrival} : outcome.before;
    return Query(db, kUpsert)
        .Text(1, s.board)
        .Text(2, r.player)
        .Text(3, r.name)
        .Int(4, r.score)
        .Int(5, r.seconds)
        .Text(6, r.text)
        .Text(7, r.date)
        .Int(8, arrival)
        .Run(error);
  }

  static bool StandingInTransaction(Connection& db, const std::string& board,
                                    const std::string& player, int around, PlayerStanding& out,
                                    std::string& error) {
    out = {};
    Query one(db, kOne);
    one.Text(1, board).Text(2, player);
    if (one.Row()) {
      out.found = true;
      out.entry = one.Entry();
    }
    if (one.Failed()) {
      error = sqlite3_errmsg(db.get());
      return false;
    }
    Query count(db, kCount);
    count.Text(1, board);
    if (count.Row()) out.total = count.ColumnInt(0);
    if (!out.found) return !count.Failed();
    Query above(db, kCountAbove);
    above.Text(1, board).Int(2, out.entry.score).Int(3, out.entry.seq);
    if (above.Row()) out.entry.rank = above.ColumnInt(0) + 1;
    std::vector<ScoreRow> before, after;
    Query up(db, kAbove);
    up.Text(1, board).Int(2, around).Int(3, out.entry.score).Int(4, out.entry.seq);
    Query down(db, kNextPage);
    down.Text(1, board).Int(2, around).Int(3, out.entry.score).Int(4, out.entry.seq);
    if (!ReadRows(up, before, error) || !ReadRows(down, after, error)) return false;
    int64_t rank = out.entry.rank - static_cast<int64_t>(before.size());
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
      it->rank = rank++;
      out.around.push_back(*it);
    }
    out.around.push_back(out.entry);
    for (auto& r : after) {
      r.rank = ++rank;
      out.around.push_back(r);
    }
    return true;
  }

  std::string path_;
  GroupCommit groups_{[this](const auto& group) { CommitGroup(group); }};
  std::mutex writeMutex_;
  ConnectionPtr writer_;
  std::mutex readMutex_;
  std::vector<ConnectionPtr> idleReaders_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::thread checkpointer_;  // last: it uses the rest
  std::atomic<int> readersInUse_{0};
  std::atomic<int> writesInFlight_{0};
};

}  // namespace

std::unique_ptr<ScoreStore> MakeSqliteScoreStore(const std::string& path) {
  return std::make_unique<SqliteScoreStore>(path);
}

}  // namespace squall
