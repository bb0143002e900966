#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/prefs/pref_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace squall {

// The SQLite file behind a PreferenceStore: one table of (key, value) rows whose SQLite type is
// the value's type. It knows nothing of fallbacks; it says whether the file is a store at all.
class PrefsDatabase {
 public:
  enum class OpenStatus {
    Ok,
    NotAStore,   // the file holds something else: garbage, a damaged or foreign database
    CannotOpen,  // the file could not be reached (permissions, locks, I/O); its content is unknown
  };
  struct OpenResult {
    OpenStatus status = OpenStatus::CannotOpen;
    std::string reason;                 // why, when status is not Ok
    std::unique_ptr<PrefsDatabase> db;  // set when status is Ok
    PrefMap values;                     // the file's content, when status is Ok
  };

  // Opens FILE (created when missing unless readOnly), checks that it is a store, creates the
  // table in a new file and reads every row. While another process holds the file's lock, this
  // and every later write wait up to `lockWaitMs` before they fail. Rows whose value fits none of
  // the store's types are left out of `values` and left alone in the file.
  static OpenResult Open(const std::filesystem::path& file, bool readOnly, int lockWaitMs);

  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;
  ~PrefsDatabase();

  using KeySet = std::set<std::string, std::less<>>;
  using Additions = std::map<std::string, int32_t, std::less<>>;

  // Writes, in one durable transaction, each of `keys` as it stands in `values` (present keys
  // are stored, absent ones deleted), then adds each of `adds` to the integer the file holds
  // under its key (a missing or non-integer value counts as 0), putting the sums in `sums`.
  // The read and the write of a sum are one transaction, so two processes adding to one key
  // both count. On failure nothing is changed and `reason` says why.
  bool Commit(const PrefMap& values, const KeySet& keys, const Additions& adds, PrefMap& sums,
              std::string& reason);

 private:
  explicit PrefsDatabase(sqlite3* db);
  OpenStatus Start(const std::filesystem::path& file, bool readOnly, PrefMap& values,
                   std::string& reason);
  int CheckFile(const std::filesystem::path& file, std::string& reason, bool& notAStore);
  int CheckShape(const std::filesystem::path& file, int64_t applicationId, int64_t version,
                 int64_t pageSize, std::string& reason, bool& notAStore);
  int CreateTable(std::string& reason);
  int ReadAll(PrefMap& values, std::string& reason);
  int PrepareWrites(std::string& reason);
  bool WriteOne(const PrefMap& values, const std::string& key, std::string& reason);
  bool AddOne(const std::string& key, int32_t delta, PrefMap& sums, std::string& reason);
  void RollBack();
  // These return the SQLite result code and put SQLite's message in `reason` on failure.
  int Exec(const std::string& sql, std::string& reason);
  int Prepare(const char* sql, sqlite3_stmt*& statement, std::string& reason);
  int QueryText(const char* sql, std::string& out, std::string& reason);
  int QueryInt(const char* sql, int64_t& out, std::string& reason);
  std::string LastError() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

}  // namespace squall
