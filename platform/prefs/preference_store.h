#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/pref_value.h"

namespace squall {

class PrefsDatabase;

// The saved progress: typed values under string keys, kept in one SQLite file that survives the
// process. A key holds one value of one type; reading it as another type gives the default, and
// writing another type replaces it. Every write is committed to the file before it returns.
//
// Reads come from memory, so they are cheap enough for any frame. One store owns its file: a
// second process writing the same file meanwhile is not seen until the next Open.
class PreferenceStore {
 public:
  enum class ValueType { Int, Float, String };
  struct Entry {
    std::string key;
    ValueType type;
    int32_t intValue;  // only the field of `type` is meaningful; the others are 0 or empty
    float floatValue;
    std::string stringValue;
  };

  // Opens DIR/prefs.db, creating the folder and the file. Never fails: each problem is appended
  // to `errors` as one line naming the path and the reason, and the store falls back so the game
  // runs on:
  // - a file that is not a store (garbage, damaged, a foreign database, a folder) is renamed to
  //   prefs.db.corrupt-YYYYMMDD-HHMMSS[-N] beside it and an empty store starts in its place;
  // - a folder that can't be created or written gives a store in memory (IsPersistent() false),
  //   holding what the file had if it could still be read.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& dir,
                                               std::vector<std::string>& errors);
  // An empty store that lives only as long as the object; FilePath() is empty.
  static std::unique_ptr<PreferenceStore> InMemory();

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  ~PreferenceStore();

  // The value under `key`, or the default when the key is missing or holds another type.
  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;

  // Store `value` under `key`, replacing whatever the key held. When the file can't take the
  // write (disk full, folder gone), the value still holds for this session, the error handler
  // gets one line, and the next successful write saves it too. A NaN float is kept for the
  // session only: the file can't hold one.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // Every entry, sorted by key (byte order of the UTF-8 text).
  std::vector<Entry> List() const;

  // False for InMemory() and for the fallback when the file could not be used.
  bool IsPersistent() const;
  // DIR/prefs.db for a store from Open (also when it fell back to memory); empty for InMemory().
  const std::filesystem::path& FilePath() const;

  // Called on the caller's thread with one line for every write that could not be committed.
  // Until one is set, or when it is empty, those lines go to stderr.
  void SetErrorHandler(std::function<void(const std::string&)> handler);

 private:
  PreferenceStore() = default;
  void OpenFile(std::vector<std::string>& errors);
  void LoadReadOnly();
  bool MoveFileAside(const std::string& why, std::vector<std::string>& errors);
  void Set(std::string_view key, PrefValue value);
  void Save(std::string_view key);
  void Report(const std::string& line) const;

  PrefMap values_;
  // Keys whose latest value the file does not have yet because a commit failed.
  std::set<std::string, std::less<>> unsaved_;
  std::unique_ptr<PrefsDatabase> db_;
  std::filesystem::path filePath_;
  std::function<void(const std::string&)> errorHandler_;
};

// Where saved progress lives by default: $XDG_DATA_HOME/squall when that is an absolute path,
// else $HOME/.local/share/squall (the home folder from the user database when HOME is unset),
// else squall in the working folder.
std::filesystem::path DefaultDataDir();

}  // namespace squall
