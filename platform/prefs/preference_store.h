#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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
// Reads come from memory, so they are cheap enough for any frame. Two copies of the game may
// share one folder: each write replaces only its own keys, counters go through AddInt (the file's
// value plus one, in one transaction), and a write waits a moment while the other copy holds the
// lock. Other values a second process writes meanwhile are not seen until the next Open.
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
  // `lockWaitMs`: how long a write waits while another copy of the game holds the file's lock.
  // That copy holds it only for the few milliseconds of a commit, so the default rides out a
  // slow disk without stalling a frame for long; a one-shot tool can afford to wait more.
  static constexpr int kDefaultLockWaitMs = 1500;
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& dir,
                                               std::vector<std::string>& errors,
                                               int lockWaitMs = kDefaultLockWaitMs);
  // An empty store that lives only as long as the object; FilePath() is empty.
  static std::unique_ptr<PreferenceStore> InMemory();

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  ~PreferenceStore();

  // The value under `key`, or the default when the key is missing or holds another type.
  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;

  // Store `value` under `key`, replacing whatever the key held; true once the file has it. When
  // the file can't take the write (disk full, folder gone, locked too long), the value still
  // holds for this session, the error handler gets one line — once, until writes work again —
  // and the next successful write or Flush saves it too. A NaN float is kept for the session
  // only: the file can't hold one.
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  // Adds `delta` to the integer under `key` as the file holds it now (0 when missing or of
  // another type) and returns the sum, so that two games counting on one folder lose nothing.
  // When the file can't be written the addition is kept and made by a later write or Flush.
  int32_t AddInt(std::string_view key, int32_t delta);

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);

  // Writes whatever earlier writes could not, opening the file again when the store fell back to
  // memory at Open. True when nothing is left unsaved. Called before the game exits.
  bool Flush();
  // True while some value of this session is not in the file.
  bool HasUnsavedChanges() const;
  // Why the latest write failed (empty after a successful one).
  const std::string& LastError() const;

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
  bool Set(std::string_view key, PrefValue value);
  bool Save(std::string_view key);
  bool CommitOrTell(std::string_view key);
  bool CommitPending();
  bool Reconnect();
  void Report(const std::string& line) const;

  PrefMap values_;
  // Keys whose latest value the file does not have yet because a commit failed.
  std::set<std::string, std::less<>> unsaved_;
  // Additions the file has not counted yet; values_ already includes them.
  std::map<std::string, int32_t, std::less<>> unsavedAdds_;
  std::string lastError_;
  int lockWaitMs_ = kDefaultLockWaitMs;
  // The player has been told that progress is in memory; said again only after a recovery.
  bool toldInMemory_ = false;
  std::unique_ptr<PrefsDatabase> db_;
  std::filesystem::path filePath_;
  std::function<void(const std::string&)> errorHandler_;
};

// Where saved progress lives by default: $XDG_DATA_HOME/squall when that is an absolute path,
// else $HOME/.local/share/squall (the home folder from the user database when HOME is unset),
// else squall in the working folder.
std::filesystem::path DefaultDataDir();

}  // namespace squall
