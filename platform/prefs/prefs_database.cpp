#include "platform/prefs/prefs_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

namespace squall {
namespace {

// "SQAL" in the file header, so a store is told apart from any other SQLite file.
constexpr int32_t kApplicationId = 0x5351414C;
constexpr int32_t kFormatVersion = 1;
// Columns of the table as pragma_table_xinfo reports them: name, type, not-null, primary key.
constexpr const char* kExpectedShape = "key TEXT 1 1, value ANY 1 0";

PrefsDatabase::OpenStatus StatusOf(int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
    return PrefsDatabase::OpenStatus::NotAStore;
  }
  return PrefsDatabase::OpenStatus::CannotOpen;
}

// Rows whose value fits none of the store's types are skipped, and stay in the file untouched.
void ReadRow(sqlite3_stmt* row, PrefMap& values) {
  const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  std::string key(keyText ? keyText : "", sqlite3_column_bytes(row, 0));
  switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(row, 1);
      if (value < std::numeric_limits<int32_t>::min() ||
          value > std::numeric_limits<int32_t>::max()) {
        return;
      }
      values.insert_or_assign(std::move(key), static_cast<int32_t>(value));
      return;
    }
    case SQLITE_FLOAT:
      values.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(row, 1)));
      return;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
      values.insert_or_assign(std::move(key), std::string(text, sqlite3_column_bytes(row, 1)));
      return;
    }
    default:
      return;
  }
}

}  // namespace

PrefsDatabase::PrefsDatabase(sqlite3* db) : db_(db) {}

PrefsDatabase::~PrefsDatabase() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_finalize(read_);
  sqlite3_close_v2(db_);
}

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::filesystem::path& file, bool readOnly,
                                              int lockWaitMs) {
  OpenResult result;
  sqlite3* raw = nullptr;
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  // The handle exists even when opening failed and must be closed either way.
  std::unique_ptr<PrefsDatabase> db(new PrefsDatabase(raw));
  if (rc != SQLITE_OK) {
    result.reason = raw ? db->LastError() : sqlite3_errstr(rc);
    result.status = StatusOf(rc);
    return result;
  }
  sqlite3_busy_timeout(raw, lockWaitMs);
  result.status = db->Start(file, readOnly, result.values, result.reason);
  if (result.status == OpenStatus::Ok) result.db = std::move(db);
  return result;
}

PrefsDatabase::OpenStatus PrefsDatabase::Start(const std::filesystem::path& file, bool readOnly,
                                               PrefMap& values, std::string& reason) {
  // SQLite quietly opens a write-protected file read-only; every later write would then fail.
  if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return OpenStatus::CannotOpen;
  }
  // A rollback journal keeps the store one file at rest, and FULL syncs the journal and the file
  // on every commit, so a write survives a killed process and a lost battery alike.
  const char* setup =
      readOnly ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE";
  if (int rc = Exec(setup, reason); rc != SQLITE_OK) return StatusOf(rc);
  // The check, the creation of a new file's table and the first read see one state of the file:
  // a second copy of the game creating the store at this moment is either done or not started,
  // never half way (which would look like a database of another kind).
  if (int rc = Exec(readOnly ? "BEGIN" : "BEGIN IMMEDIATE", reason); rc != SQLITE_OK) {
    return StatusOf(rc);
  }
  bool notAStore = false;
  int rc = CheckFile(file, reason, notAStore);
  if (rc == SQLITE_OK && !notAStore) rc = ReadAll(values, reason);
  if (rc == SQLITE_OK && !notAStore) rc = Exec("COMMIT", reason);
  if (rc != SQLITE_OK || notAStore) {
    RollBack();
    return notAStore ? OpenStatus::NotAStore : StatusOf(rc);
  }
  if (!readOnly) {
    if (int prepared = PrepareWrites(reason); prepared != SQLITE_OK) return StatusOf(prepared);
  }
  return OpenStatus::Ok;
}

// Sets notAStore when the file is readable but is not a store; a non-OK result means the file
// could not be read at all.
int PrefsDatabase::CheckFile(const std::filesystem::path& file, std::string& reason,
                             bool& notAStore) {
  std::string check;
  if (int rc = QueryText("PRAGMA quick_check", check, reason); rc != SQLITE_OK) return rc;
  if (check != "ok") {
    reason = "damaged database: " + check;
    notAStore = true;
    return SQLITE_OK;
  }
  int64_t applicationId = 0, version = 0, objects = 0, pageSize = 0;
  if (int rc = QueryInt("PRAGMA application_id", applicationId, reason); rc != SQLITE_OK) return rc;
  if (int rc = QueryInt("PRAGMA user_version", version, reason); rc != SQLITE_OK) return rc;
  if (int rc = QueryInt("SELECT count(*) FROM sqlite_schema", objects, reason); rc != SQLITE_OK) {
    return rc;
  }
  if (int rc = QueryInt("PRAGMA page_size", pageSize, reason); rc != SQLITE_OK) return rc;
  if (applicationId == 0 && version == 0 && objects == 0) return CreateTable(reason);
  return CheckShape(file, applicationId, version, pageSize, reason, notAStore);
}

int PrefsDatabase::CheckShape(const std::filesystem::path& file, int64_t applicationId,
                              int64_t version, int64_t pageSize, std::string& reason,
                              bool& notAStore) {
  notAStore = true;
  if (applicationId != kApplicationId) {
    reason = "a database of another kind, application id " + std::to_string(applicationId);
    return SQLITE_OK;
  }
  if (version != kFormatVersion) {
    reason = "store format " + std::to_string(version) + ", this game reads format " +
             std::to_string(kFormatVersion);
    return SQLITE_OK;
  }
  // SQLite reads a short last page as zeros without complaint; a cut file is still damaged.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (!error && pageSize > 0 && size % static_cast<uint64_t>(pageSize) != 0) {
    reason = "truncated: " + std::to_string(size) + " bytes is not a whole number of " +
             std::to_string(pageSize) + "-byte pages";
    return SQLITE_OK;
  }
  std::string shape;
  const char* shapeQuery =
      "SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || pk, ', ') "
      "FROM (SELECT * FROM pragma_table_xinfo('prefs') ORDER BY cid)";
  if (int rc = QueryText(shapeQuery, shape, reason); rc != SQLITE_OK) return rc;
  if (shape != kExpectedShape) {
    reason = "table prefs has the wrong shape (" + (shape.empty() ? "missing" : shape) + ")";
    return SQLITE_OK;
  }
  notAStore = false;
  return SQLITE_OK;
}

int PrefsDatabase::CreateTable(std::string& reason) {
  // STRICT with ANY keeps each value's own SQLite type, which is how a row records its type.
  return Exec(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
      "PRAGMA application_id=" +
          std::to_string(kApplicationId) +
          "; PRAGMA user_version=" + std::to_string(kFormatVersion),
      reason);
}

int PrefsDatabase::ReadAll(PrefMap& values, std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  if (int rc = Prepare("SELECT key, value FROM prefs", raw, reason); rc != SQLITE_OK) return rc;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> rows(raw, sqlite3_finalize);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) ReadRow(raw, values);
  if (rc != SQLITE_DONE) {
    reason = LastError();
    return rc;
  }
  return SQLITE_OK;
}

int PrefsDatabase::PrepareWrites(std::string& reason) {
  if (int rc = Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       upsert_, reason);
      rc != SQLITE_OK) {
    return rc;
  }
  if (int rc = Prepare("DELETE FROM prefs WHERE key = ?1", erase_, reason); rc != SQLITE_OK) {
    return rc;
  }
  return Prepare("SELECT value FROM prefs WHERE key = ?1", read_, reason);
}

bool PrefsDatabase::Commit(const PrefMap& values, const KeySet& keys, const Additions& adds,
                           PrefMap& sums, std::string& reason) {
  if (!upsert_ || !erase_ || !read_) {
    reason = "the file is open read-only";
    return false;
  }
  if (Exec("BEGIN IMMEDIATE", reason) != SQLITE_OK) return false;
  bool ok = true;
  for (const std::string& key : keys) {
    if (!(ok = WriteOne(values, key, reason))) break;
  }
  PrefMap newSums;
  for (auto it = adds.begin(); ok && it != adds.end(); ++it) {
    ok = AddOne(it->first, it->second, newSums, reason);
  }
  if (ok && Exec("COMMIT", reason) == SQLITE_OK) {
    for (auto& [key, sum] : newSums) sums.insert_or_assign(key, std::move(sum));
    return true;
  }
  RollBack();
  return false;
}

// A failed statement may already have ended the transaction; only roll back an open one.
void PrefsDatabase::RollBack() {
  if (sqlite3_get_autocommit(db_)) return;
  std::string ignored;
  Exec("ROLLBACK", ignored);
}

bool PrefsDatabase::AddOne(const std::string& key, int32_t delta, PrefMap& sums,
                           std::string& reason) {
  sqlite3_reset(read_);
  sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(read_);
  int64_t current = 0;
  if (rc == SQLITE_ROW && sqlite3_column_type(read_, 0) == SQLITE_INTEGER) {
    current = sqlite3_column_int64(read_, 0);
  }
  sqlite3_reset(read_);
  sqlite3_clear_bindings(read_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    reason = LastError();
    return false;
  }
  // A counter stops at the ends of its range rather than wrapping round.
  const int64_t sum = std::clamp<int64_t>(current + delta, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max());
  PrefMap one{{key, static_cast<int32_t>(sum)}};
  if (!WriteOne(one, key, reason)) return false;
  sums.insert_or_assign(key, static_cast<int32_t>(sum));
  return true;
}

bool PrefsDatabase::WriteOne(const PrefMap& values, const std::string& key, std::string& reason) {
  const auto found = values.find(key);
  sqlite3_stmt* statement = found == values.end() ? erase_ : upsert_;
  sqlite3_reset(statement);
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (found != values.end()) {
    const PrefValue& value = found->second;
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(statement, 2, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_double(statement, 2, static_cast<double>(*f));
    } else {
      const auto& s = std::get<std::string>(value);
      sqlite3_bind_text(statement, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
  }
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) reason = LastError();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

int PrefsDatabase::Exec(const std::string& sql, std::string& reason) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) reason = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc;
}

int PrefsDatabase::Prepare(const char* sql, sqlite3_stmt*& statement, std::string& reason) {
  const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (rc != SQLITE_OK) reason = LastError();
  return rc;
}

int PrefsDatabase::QueryText(const char* sql, std::string& out, std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  if (int rc = Prepare(sql, raw, reason); rc != SQLITE_OK) return rc;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> query(raw, sqlite3_finalize);
  const int rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    out.assign(text ? text : "", sqlite3_column_bytes(raw, 0));
    return SQLITE_OK;
  }
  out.clear();
  if (rc == SQLITE_DONE) return SQLITE_OK;
  reason = LastError();
  return rc;
}

int PrefsDatabase::QueryInt(const char* sql, int64_t& out, std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  if (int rc = Prepare(sql, raw, reason); rc != SQLITE_OK) return rc;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> query(raw, sqlite3_finalize);
  const int rc = sqlite3_step(raw);
  out = rc == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : 0;
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return SQLITE_OK;
  reason = LastError();
  return rc;
}

std::string PrefsDatabase::LastError() const {
  return sqlite3_errmsg(db_);
}

}  // namespace squall
