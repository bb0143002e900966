#include "server/sqlite_score_store.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace squall {
namespace {

constexpr int kBusyTimeoutMs = 2000;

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

constexpr const char* kNextSeq = "UPDATE arrival SET next = next + 1 RETURNING next - 1";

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

// A bound statement; every value goes through a bind call, never into the SQL text.
class Query {
 public:
  Query(sqlite3* db, const std::string& sql) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) == SQLITE_OK) s_.reset(raw);
  }
  Query& Text(int index, const std::string& text) {
    if (s_)
      sqlite3_bind_text(s_.get(), index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    return *this;
  }
  Query& Int(int index, int64_t value) {
    if (s_) sqlite3_bind_int64(s_.get(), index, value);
    return *this;
  }
  // Steps once; true for a row, false when done or failed (see Failed()).
  bool Row() {
    if (!s_) return false;
    rc_ = sqlite3_step(s_.get());
    return rc_ == SQLITE_ROW;
  }
  bool Failed() const { return !s_ || (rc_ != SQLITE_DONE && rc_ != SQLITE_ROW); }
  bool Run(std::string& error) {
    while (Row()) {
    }
    if (Failed()) error = sqlite3_errmsg(db_);
    return !Failed();
  }
  int64_t ColumnInt(int c) const { return sqlite3_column_int64(s_.get(), c); }
  std::string ColumnText(int c) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_.get(), c));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_.get(), c))) : "";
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
  int64_t Changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_;
  Statement s_;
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

  bool Open(std::string& error) override {
    writer_ = Connect(error);
    if (!writer_) return false;
    // WAL keeps readers and the writer apart and survives a crash mid-write.
    if (!Exec(writer_.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error) ||
        !Migrate(error)) {
      error = path_ + ": " + error;
      return false;
    }
    return true;
  }

  bool Ping(std::string& error) override {
    Lease db(*this, error);
    return db && Query(db.get(), "SELECT 1").Run(error);
  }

  bool AddPlayer(const std::string& id, const std::string& tokenHash, const std::string& date,
                 bool& created, std::string& error) override {
    std::lock_guard lock(writeMutex_);
    Query q(writer_.get(),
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
    Query q(db.get(), "SELECT token_hash FROM players WHERE id = ?1");
    q.Text(1, id);
    hash.reset();
    if (q.Row()) hash = q.ColumnText(0);
    if (q.Failed()) error = sqlite3_errmsg(db.get());
    return !q.Failed();
  }

  // Group commit: submissions that arrive while a transaction is being written wait and then go
  // together in the next one, so a busy board pays for one commit per group, not per score.
  // Each caller returns only once its own transaction is committed.
  bool Submit(const ScoreSubmission& s, bool& duplicate, std::string& error) override {
    Waiting me{&s};
    std::unique_lock lock(groupMutex_);
    queue_.push_back(&me);
    groupDone_.wait(lock, [&] { return me.finished || !committing_; });
    if (me.finished) return Finish(me, duplicate, error);
    committing_ = true;
    std::vector<Waiting*> group;
    group.swap(queue_);
    lock.unlock();
    CommitGroup(group);
    lock.lock();
    committing_ = false;
    lock.unlock();
    groupDone_.notify_all();
    return Finish(me, duplicate, error);
  }

  bool Page(const std::string& board, int limit, const std::optional<BoardCursor>& after,
            std::vector<ScoreRow>& rows, std::string& error) override {
    Lease db(*this, error);
    if (!db) return false;
    Query q(db.get(), after ? kNextPage : kFirstPage);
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
    bool ok = StandingInTransaction(db.get(), board, player, around, out, error);
    std::string ignored;
    Exec(db.get(), "COMMIT", ignored);
    return ok;
  }

  int PoolInUse() const override { return readersInUse_.load() + writesInFlight_.load(); }
  // Writers mostly wait for the group commit; more of them make larger groups.
  int WriteConcurrency() const override { return 16; }

 private:
  struct Waiting {
    const ScoreSubmission* submission;
    bool finished = false;
    bool ok = false;
    bool duplicate = false;
    std::string error;
  };

  static bool Finish(const Waiting& w, bool& duplicate, std::string& error) {
    duplicate = w.duplicate;
    if (!w.ok) error = w.error;
    return w.ok;
  }

  void CommitGroup(const std::vector<Waiting*>& group) {
    std::lock_guard lock(writeMutex_);
    sqlite3* db = writer_.get();
    writesInFlight_ += static_cast<int>(group.size());
    std::string error;
    bool ok = Exec(db, "BEGIN IMMEDIATE", error);
    for (Waiting* w : group) {
      ok = ok && SubmitInTransaction(db, *w->submission, w->duplicate, error);
    }
    ok = ok && Exec(db, "COMMIT", error);
    if (!ok) {
      std::string ignored;
      Exec(db, "ROLLBACK", ignored);
    }
    writesInFlight_ -= static_cast<int>(group.size());
    std::lock_guard done(groupMutex_);
    for (Waiting* w : group) {
      w->ok = ok;
      w->error = error;
      w->finished = true;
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
    sqlite3* get() const { return db_.get(); }

   private:
    SqliteScoreStore& store_;
    Db db_;
  };

  Db Connect(std::string& error) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
      error = "open " + path_ + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory");
      sqlite3_close(raw);
      return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return Db(raw);
  }

  bool Migrate(std::string& error) {
    sqlite3* db = writer_.get();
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

  static bool SubmitInTransaction(sqlite3* db, const ScoreSubmission& s, bool& duplicate,
                                  std::string& error) {
    duplicate = false;
    if (!s.idempotencyKey.empty()) {
      Query claim(db, kClaimKey);
      claim.Text(1, s.row.player).Text(2, s.idempotencyKey).Text(3, s.board).Text(4, s.row.date);
      if (!claim.Run(error)) return false;
      duplicate = claim.Changes() == 0;
      if (duplicate) return true;
    }
    Query seq(db, kNextSeq);
    if (!seq.Row()) {
      error = sqlite3_errmsg(db);
      return false;
    }
    int64_t arrival = seq.ColumnInt(0);
    if (!seq.Run(error)) return false;
    const ScoreRow& r = s.row;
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

  static bool StandingInTransaction(sqlite3* db, const std::string& board,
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
      error = sqlite3_errmsg(db);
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
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<Waiting*> queue_;
  bool committing_ = false;
  std::mutex writeMutex_;
  Db writer_;
  std::mutex readMutex_;
  std::vector<Db> idleReaders_;
  std::atomic<int> readersInUse_{0};
  std::atomic<int> writesInFlight_{0};
};

}  // namespace

std::unique_ptr<ScoreStore> MakeSqliteScoreStore(const std::string& path) {
  return std::make_unique<SqliteScoreStore>(path);
}

}  // namespace squall
