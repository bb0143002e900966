/*
 * Keeps typed preferences in a map that answers reads, and carries changes to a SQLite file
 * through PrefsDatabase. NaN aside, a change goes into values_ first, its key is then marked in
 * unsaved_ or its delta added to unsavedAdds_, and CommitPending writes everything pending in one
 * transaction. A key is in at most one of the two, and both survive a failed commit so that a
 * later write or Flush can carry them. A null db_ means memory only: for good when filePath_ is
 * empty, otherwise until Flush manages to reconnect.
 */
#include "platform/prefs/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <utility>

#include "platform/prefs/move_aside.h"
#include "platform/prefs/prefs_database.h"

namespace squall {
namespace {

constexpr const char* kFileName = "prefs.db";
// BareReason cuts this exact text off the end of a line, so messages that carry the note must end
// with it.
constexpr const char* kInMemoryNote =
    "; progress is kept in memory and saved when the store can be written again";

// True when the path is taken by something SQLite can't use as its file: a folder, a device, a
// dangling link. Such a thing is moved aside like a damaged file.
bool TakenByNonFile(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link counts as present; status then
  // follows it and finds no regular file. A link to a regular file gives false and is left in
  // place.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return false;
  return !std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

// Permission bits don't stop root, but this still answers for a read-only mount.
bool IsWritableFolder(const std::filesystem::path& dir, std::string& reason) {
  // AT_EACCESS checks the effective ids, the ones file creation goes by. Making files in a folder
  // takes both write and search permission.
  if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

// An Open message without its "preferences: " head and the note on what happens next.
std::string BareReason(std::string line) {
  // "preferences: cannot open F: locked; progress is kept in memory..." comes out as "cannot open
  // F: locked", the form LastError() uses.
  constexpr std::string_view kHead = "preferences: ";
  if (line.starts_with(kHead)) line.erase(0, kHead.size());
  if (line.ends_with(kInMemoryNote))
    line.resize(line.size() - std::string_view(kInMemoryNote).size());
  return line;
}

template <typename T>
T ValueOr(const PrefMap& values, std::string_view key, T defaultValue) {
  const auto found = values.find(key);
  if (found == values.end()) return defaultValue;
  // There is no conversion between types: a stored int 3 read as a float gives the default.
  const T* value = std::get_if<T>(&found->second);
  return value ? *value : defaultValue;
}

PreferenceStore::Entry ToEntry(const std::string& key, const PrefValue& value) {
  // The entry starts as an Int with all values zero or empty, so each branch sets only what
  // differs.
  PreferenceStore::Entry entry{key, PreferenceStore::ValueType::Int, 0, 0.0f, {}};
  if (const auto* i = std::get_if<int32_t>(&value)) {
    entry.intValue = *i;
  } else if (const auto* f = std::get_if<float>(&value)) {
    entry.type = PreferenceStore::ValueType::Float;
    entry.floatValue = *f;
  } else {
    entry.type = PreferenceStore::ValueType::String;
    entry.stringValue = std::get<std::string>(value);
  }
  return entry;
}

}  // namespace

// Defined here because deleting db_ needs the complete PrefsDatabase, which the header only
// declares.
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dir,
                                                       std::vector<std::string>& errors,
                                                       int lockWaitMs) {
  auto store = InMemory();
  store->lockWaitMs_ = lockWaitMs;
  store->filePath_ = dir / kFileName;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    errors.push_back("preferences: cannot create folder " + dir.string() + ": " + error.message() +
                     kInMemoryNote);
  } else if (std::string reason; !IsWritableFolder(dir, reason)) {
    errors.push_back("preferences: cannot write in folder " + dir.string() + ": " + reason +
                     kInMemoryNote);
    store->LoadReadOnly();
  } else {
    store->OpenFile(errors);
  }
  // Every fallback leaves db_ null. The caller learns of it from `errors`, so the player counts as
  // told already, and the set flag later makes Flush report the recovery.
  if (!store->db_) {
    store->lastError_ = errors.empty() ? "the store is not open" : BareReason(errors.back());
    store->toldInMemory_ = true;
  }
  return store;
}

void PreferenceStore::OpenFile(std::vector<std::string>& errors) {
  if (TakenByNonFile(filePath_) && !MoveFileAside("not a regular file", errors)) return;
  auto opened = PrefsDatabase::Open(filePath_, false, lockWaitMs_);
  if (opened.status == PrefsDatabase::OpenStatus::NotAStore) {
    // The failed Open has already closed its handle, so the file can be renamed and the second
    // Open creates a new one under the old name. If that fails too, the branch below falls back to
    // memory.
    if (!MoveFileAside(opened.reason, errors)) return;
    opened = PrefsDatabase::Open(filePath_, false, lockWaitMs_);
  }
  if (opened.status != PrefsDatabase::OpenStatus::Ok) {
    errors.push_back("preferences: cannot open " + filePath_.string() + ": " + opened.reason +
                     kInMemoryNote);
    LoadReadOnly();
    return;
  }
  values_ = std::move(opened.values);
  db_ = std::move(opened.db);
}

// The file can't take writes, but the progress already saved in it is still worth showing.
void PreferenceStore::LoadReadOnly() {
  std::error_code error;
  if (!std::filesystem::is_regular_file(filePath_, error)) return;
  auto opened = PrefsDatabase::Open(filePath_, true, lockWaitMs_);
  // Only the values are taken. The read-only handle closes with `opened`, and db_ stays null so
  // that writes remain pending until Reconnect.
  if (opened.status == PrefsDatabase::OpenStatus::Ok) values_ = std::move(opened.values);
}

bool PreferenceStore::MoveFileAside(const std::string& why, std::vector<std::string>& errors) {
  std::string reason;
  const auto target = MoveAside(filePath_, std::chrono::system_clock::now(), reason);
  const std::string head =
      "preferences: " + filePath_.string() + " is not a preference store (" + why + ")";
  if (target.empty()) {
    errors.push_back(head + " and " + reason + kInMemoryNote);
    return false;
  }
  errors.push_back(head + "; moved it to " + target.string() + " and started an empty store");
  return true;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return ValueOr(values_, key, defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return ValueOr(values_, key, defaultValue);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return ValueOr(values_, key, std::string(defaultValue));
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
  return Set(key, value);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  if (!std::isnan(value)) return Set(key, value);
  // SQLite stores NaN as NULL; keep it for the session and leave the file's value as it was.
  values_.insert_or_assign(std::string(key), value);
  // A NaN still marked here would be bound as NULL, which the value column rejects, and the whole
  // batch would fail with it. A pending addition would replace the NaN with a sum on the next
  // commit.
  if (const auto pending = unsaved_.find(key); pending != unsaved_.end()) unsaved_.erase(pending);
  if (const auto adding = unsavedAdds_.find(key); adding != unsavedAdds_.end()) {
    unsavedAdds_.erase(adding);
  }
  lastError_ = "NaN can't be stored";
  if (db_) {
    Report("preferences: cannot save NaN under \"" + std::string(key) + "\" in " +
           filePath_.string() + "; the value is kept for this session");
  }
  return false;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return Set(key, std::string(value));
}

int32_t PreferenceStore::AddInt(std::string_view key, int32_t delta) {
  // The sum is taken in 64 bits and then clamped: 2147483647 plus 1 stays 2147483647.
  const int64_t sum =
      std::clamp<int64_t>(int64_t{GetInt(key, 0)} + delta, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
  // A value this session set and could not save yet is the truth to add to.
  if (filePath_.empty() || unsaved_.contains(key)) {
    // With 5 in the file and an unsaved 10 in memory, adding 1 must give 11. A pending addition
    // would start from the file's 5 and give 6.
    Set(key, static_cast<int32_t>(sum));
    return GetInt(key, 0);
  }
  values_.insert_or_assign(std::string(key), static_cast<int32_t>(sum));
  // An addition that is still waiting is kept and added to: a failed 2 followed by 3 leaves 5 to
  // commit.
  const auto [adding, added] = unsavedAdds_.try_emplace(std::string(key), 0);
  adding->second += delta;
  CommitOrTell(key);
  // Read again because a successful commit puts the file's own sum in values_. With 5 in memory, 7
  // in the file and a delta of 1, the result is 8, not 6.
  return GetInt(key, 0);
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.contains(key);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return true;
  values_.erase(found);
  // The key is now marked unsaved but has no value, which the commit takes as an order to delete
  // its row.
  return Save(key);
}

bool PreferenceStore::Flush() {
  if (!HasUnsavedChanges()) return true;
  if (!db_ && !Reconnect()) return false;
  // Read before the commit, because CommitPending clears the flag on success.
  const bool hadFailed = toldInMemory_;
  if (!CommitPending()) return false;
  if (hadFailed) Report("preferences: saved the progress kept in memory to " + filePath_.string());
  return true;
}

bool PreferenceStore::HasUnsavedChanges() const {
  return !unsaved_.empty() || !unsavedAdds_.empty();
}

const std::string& PreferenceStore::LastError() const {
  return lastError_;
}

// A store that fell back to memory at Open tries the file again; the file's values for keys this
// session did not touch come back too.
bool PreferenceStore::Reconnect() {
  if (filePath_.empty()) return false;
  auto opened = PrefsDatabase::Open(filePath_, false, lockWaitMs_);
  if (opened.status != PrefsDatabase::OpenStatus::Ok) {
    lastError_ = "cannot open " + filePath_.string() + ": " + opened.reason;
    return false;
  }
  for (auto& [key, value] : opened.values) {
    // Pending keys keep this session's state. A key deleted in the session is in unsaved_ as well,
    // so its old value does not come back from the file.
    if (!unsaved_.contains(key) && !unsavedAdds_.contains(key)) {
      values_.insert_or_assign(key, std::move(value));
    }
  }
  db_ = std::move(opened.db);
  return true;
}

std::vector<PreferenceStore::Entry> PreferenceStore::List() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) entries.push_back(ToEntry(key, value));
  return entries;
}

bool PreferenceStore::IsPersistent() const {
  return db_ != nullptr;
}

const std::filesystem::path& PreferenceStore::FilePath() const {
  return filePath_;
}

void PreferenceStore::SetErrorHandler(std::function<void(const std::string&)> handler) {
  errorHandler_ = std::move(handler);
}

bool PreferenceStore::Set(std::string_view key, PrefValue value) {
  // Looking up by string_view builds a string only when the key is new.
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  return Save(key);
}

bool PreferenceStore::Save(std::string_view key) {
  // A store with no file has nothing to save to.
  if (filePath_.empty()) return true;
  // A whole value replaces a waiting addition. Commit applies additions after values, so a waiting
  // 2 would turn a newly set 10 into 12.
  if (const auto adding = unsavedAdds_.find(key); adding != unsavedAdds_.end()) {
    unsavedAdds_.erase(adding);
  }
  unsaved_.emplace(key);
  return CommitOrTell(key);
}

bool PreferenceStore::CommitOrTell(std::string_view key) {
  if (CommitPending()) return true;
  // One line while the trouble lasts: a player who was told once needs no line per write.
  if (db_ && !toldInMemory_) {
    toldInMemory_ = true;
    Report("preferences: cannot save \"" + std::string(key) + "\": " + lastError_ + kInMemoryNote);
  }
  return false;
}

// Keys that failed before ride along with every write, so a store that recovers (space freed,
// lock released) catches up on its next commit.
bool PreferenceStore::CommitPending() {
  if (!db_) return false;
  std::string reason;
  PrefMap sums;
  // The transaction is all or nothing, so after a failure both pending sets are still exactly what
  // the file lacks.
  if (!db_->Commit(values_, unsaved_, unsavedAdds_, sums, reason)) {
    lastError_ = "cannot write " + filePath_.string() + ": " + reason;
    return false;
  }
  // Counters take the sums the file now holds, which may include another process's additions.
  for (auto& [key, sum] : sums) values_.insert_or_assign(key, std::move(sum));
  unsaved_.clear();
  unsavedAdds_.clear();
  lastError_.clear();
  toldInMemory_ = false;
  return true;
}

void PreferenceStore::Report(const std::string& line) const {
  if (errorHandler_) {
    errorHandler_(line);
  } else {
    std::cerr << line << '\n';
  }
}

}  // namespace squall
