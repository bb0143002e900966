#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace squall {

// One row of a board as the service stores and serves it.
struct ScoreRow {
  std::string name;
  int32_t score = 0;
  int32_t seconds = 0;
  std::string text;
  std::string date;  // ISO 8601 UTC, when this best score was set
};

// The boards' SQLite file: each player's best score per board. Owns the database handle; every
// statement binds its values. Not thread-safe: the service uses it from one thread.
class ScoreStore {
 public:
  ScoreStore() = default;
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  // Opens (creating if needed) the file and its schema. On failure returns false and says why.
  bool Open(const std::string& path, std::string& error);

  // Records `row` unless the player already holds a score at least as high on `board`; an
  // equal score keeps the older date. Returns false with a message on a storage failure.
  bool Submit(const std::string& board, const ScoreRow& row, std::string& error);

  // The board's best `limit` rows: highest score first, then earlier date, then name.
  bool Top(const std::string& board, int limit, std::vector<ScoreRow>& rows, std::string& error);

 private:
  bool Exec(const char* sql, std::string& error);

  sqlite3* db_ = nullptr;
};

}  // namespace squall
