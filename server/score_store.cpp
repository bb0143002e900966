#include "server/score_store.h"

#include <sqlite3.h>

#include <memory>

namespace squall {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
    "  seconds INTEGER NOT NULL, text TEXT NOT NULL, date TEXT NOT NULL,"
    "  PRIMARY KEY (board, name));"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (board, score DESC, date, name);";

// Strictly higher only: a tie must not move the date, or replaying the same score would push the
// player down among equals.
constexpr const char* kUpsert =
    "INSERT INTO scores (board, name, score, seconds, text, date) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT (board, name) DO UPDATE SET score = excluded.score,"
    " seconds = excluded.seconds, text = excluded.text, date = excluded.date"
    " WHERE excluded.score > scores.score";

constexpr const char* kTop =
    "SELECT name, score, seconds, text, date FROM scores WHERE board = ?1"
    " ORDER BY score DESC, date ASC, name ASC LIMIT ?2";

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql, std::string& error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    error = std::string("prepare: ") + sqlite3_errmsg(db);
  }
  return Statement(raw);
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
              : std::string();
}

}  // namespace

ScoreStore::~ScoreStore() {
  if (db_ != nullptr) sqlite3_close(db_);
}

bool ScoreStore::Open(const std::string& path, std::string& error) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = "open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // WAL keeps readers and the writer apart and survives a crash mid-write.
  return Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error) && Exec(kSchema, error);
}

bool ScoreStore::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "sqlite error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool ScoreStore::Submit(const std::string& board, const ScoreRow& row, std::string& error) {
  Statement s = Prepare(db_, kUpsert, error);
  if (!s) return false;
  BindText(s.get(), 1, board);
  BindText(s.get(), 2, row.name);
  sqlite3_bind_int(s.get(), 3, row.score);
  sqlite3_bind_int(s.get(), 4, row.seconds);
  BindText(s.get(), 5, row.text);
  BindText(s.get(), 6, row.date);
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    error = std::string("submit: ") + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

bool ScoreStore::Top(const std::string& board, int limit, std::vector<ScoreRow>& rows,
                     std::string& error) {
  Statement s = Prepare(db_, kTop, error);
  if (!s) return false;
  BindText(s.get(), 1, board);
  sqlite3_bind_int(s.get(), 2, limit);
  rows.clear();
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    rows.push_back({ColumnText(s.get(), 0), sqlite3_column_int(s.get(), 1),
                    sqlite3_column_int(s.get(), 2), ColumnText(s.get(), 3),
                    ColumnText(s.get(), 4)});
  }
  if (rc != SQLITE_DONE) {
    error = std::string("top: ") + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

}  // namespace squall
