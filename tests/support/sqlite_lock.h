#pragma once

#include <sqlite3.h>

#include <string>

namespace squall::support {

// Another process's connection to an SQLite file holding its lock until Release(): a second
// copy of the game in a long commit, or another writer of the board's store. `begin` picks the
// lock: "BEGIN IMMEDIATE" (writers wait, readers go on) or "BEGIN EXCLUSIVE" (everyone waits).
class SqliteLock {
 public:
  explicit SqliteLock(const std::string& file, const char* begin = "BEGIN IMMEDIATE") {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, begin, nullptr, nullptr, nullptr);
  }
  ~SqliteLock() { Release(); }
  SqliteLock(const SqliteLock&) = delete;
  SqliteLock& operator=(const SqliteLock&) = delete;

  void Release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace squall::support
