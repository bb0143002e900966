/*
 * Puts PreferenceStore through bad files, unusable or read-only folders, failing writes and a
 * killed process, and checks what reaches the caller, the file and memory. Each parameterised
 * suite pairs a table of named troubles with one test body that opens a store in a fresh
 * ScratchDir. A bad file is expected to be moved aside and replaced by an empty store; a folder
 * that can't be used leads to a store in memory. Tests that give up root or die suddenly do so in
 * a forked child, which answers through its wait status.
 */
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "platform/prefs/preference_store.h"
#include "tests/platform/prefs/scratch_dir.h"

namespace squall {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using testutil::ReadBytes;
using testutil::ScratchDir;
using testutil::WriteBytes;
namespace fs = std::filesystem;

// Runs `body` in a forked child and returns its wait status. The child leaves with _exit so it
// never runs the test framework's teardown.
int RunInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  // _exit passes on only the low eight bits, so a body's result has to stay within 0 to 255.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // sqlite3_exec allocates the message on an error and the caller frees it; sqlite3_free accepts
  // the null left on success.
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
  sqlite3_free(message);
  sqlite3_close(db);
}

// A real store, big enough to span several pages.
void MakeStore(const fs::path& dir) {
  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(dir, errors);
  // Forty values of 400 bytes make 16,000 bytes, more than three pages of 4096. The store closes
  // when the function returns, so the file is no longer open here when a case damages it.
  for (int i = 0; i < 40; ++i) store->SetString("key" + std::to_string(i), std::string(400, 'v'));
}

void Truncate(const fs::path& file, uintmax_t size) {
  fs::resize_file(file, size);
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
  // Matches the stamp and the optional counter for a name clash, as in
  // prefs.db.corrupt-20240305-070809-1. The whole name has to match, so a side file ending in
  // -journal isn't counted as a copy.
  static const std::regex kName(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), kName)) found.push_back(entry.path());
  }
  return found;
}

// One way to end up with a bad prefs.db. The function has to leave something at dir / "prefs.db",
// because the test reads it before the store opens.
struct BadFileCase {
  const char* name;
  std::function<void(const fs::path& dir)> make;
  bool isFolder = false;  // the path holds a folder with one file, "inside"
};

// GoogleTest finds PrintTo through the argument's namespace and shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const BadFileCase& c, std::ostream* os) {
  *os << c.name;
}

const BadFileCase kBadFiles[] = {
    {"garbage bytes",
     [](const fs::path& dir) {
       std::string bytes;
       // Gives 0, 138, 25 for i = 0, 1, 2: a fixed pattern, so a failure repeats in the next run.
       for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
       WriteBytes(dir / "prefs.db", bytes);
     }},
    {"text file", [](const fs::path& dir) { WriteBytes(dir / "prefs.db", "GameCount=3\n"); }},
    {"cut at a page boundary",
     [](const fs::path& dir) {
       MakeStore(dir);
       // Keeps the start of the file with its SQLite header, so the damage shows only in what
       // should follow.
       Truncate(dir / "prefs.db", 4096);
     }},
    {"cut inside a page",
     [](const fs::path& dir) {
       MakeStore(dir);
       Truncate(dir / "prefs.db", fs::file_size(dir / "prefs.db") - 1000);
     }},
    {"cut by one byte",
     [](const fs::path& dir) {
       MakeStore(dir);
       Truncate(dir / "prefs.db", fs::file_size(dir / "prefs.db") - 1);
     }},
    {"a database of another program",
     [](const fs::path& dir) {
       // A sound database whose table is even called prefs and has a key column, so neither of
       // these is enough to make it a store.
       RunSql(dir / "prefs.db",
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); "
              "INSERT INTO prefs VALUES('GameCount', 3);");
     }},
    {"store table with other columns",
     [](const fs::path& dir) {
       MakeStore(dir);
       RunSql(dir / "prefs.db",
              "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY, number INTEGER);");
     }},
    {"store table missing",
     [](const fs::path& dir) {
       MakeStore(dir);
       RunSql(dir / "prefs.db", "DROP TABLE prefs;");
     }},
    {"store of a newer format",
     [](const fs::path& dir) {
       MakeStore(dir);
       // user_version is an integer that SQLite keeps in the file header for the application's
       // use. The rest of the store stays good, so the number alone has to cause the move.
       RunSql(dir / "prefs.db", "PRAGMA user_version = 2;");
     }},
    {"a folder",
     [](const fs::path& dir) {
       fs::create_directory(dir / "prefs.db");
       WriteBytes(dir / "prefs.db" / "inside", "kept");
     },
     true},
};

class BadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, IsMovedAsideIntactAndAnEmptyStoreStarts) {
  ScratchDir scratch;
  const fs::path dir = scratch.Path();
  const fs::path file = dir / "prefs.db";
  GetParam().make(dir);
  // A folder has no bytes to read, so the file inside it stands for its content, both before and
  // after the move.
  const auto contentOf = [&](const fs::path& p) {
    return GetParam().isFolder ? ReadBytes(p / "inside") : ReadBytes(p);
  };
  const std::string original = contentOf(file);

  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(dir, errors);

  const auto moved = MovedAside(dir);
  // Stops the test here on a wrong count, since moved[0] is read next.
  ASSERT_THAT(moved, SizeIs(1));
  EXPECT_EQ(contentOf(moved[0]), original);
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr(file.string()));
  EXPECT_THAT(errors[0], HasSubstr(moved[0].string()));
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_THAT(store->List(), IsEmpty());

  // Shows that the replacement really works on disk: after closing, a second Open finds the value,
  // reports nothing and moves nothing more aside.
  store->SetInt("GameCount", 1);
  store.reset();
  errors.clear();
  EXPECT_EQ(PreferenceStore::Open(dir, errors)->GetInt("GameCount", 0), 1);
  EXPECT_THAT(errors, IsEmpty());
  EXPECT_THAT(MovedAside(dir), SizeIs(1));
}

// GoogleTest allows only letters, digits and underscores in these names, so "cut at a page
// boundary" becomes cut_at_a_page_boundary.
INSTANTIATE_TEST_SUITE_P(Files, BadFile, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (ch == ' ' || ch == '-') ch = '_';
  }
  return name;
});

// Both moves normally fall within one second and need different names. If the clock ticks between
// them the stamps differ, and the check still holds.
TEST(PreferenceStoreRecoveryTest, ABadFileTwiceInOneSecondKeepsBothCopies) {
  ScratchDir scratch;
  for (const char* text : {"first", "second"}) {
    WriteBytes(scratch.Path() / "prefs.db", text);
    std::vector<std::string> errors;
    PreferenceStore::Open(scratch.Path(), errors);
    // Open has started a new store at this path; it is removed so that the next text is written to
    // a fresh file.
    fs::remove(scratch.Path() / "prefs.db");
  }
  std::vector<std::string> contents;
  for (const auto& p : MovedAside(scratch.Path())) contents.push_back(ReadBytes(p));
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre("first", "second"));
}

struct FolderCase {
  const char* name;
  std::function<fs::path(const fs::path& scratch)> make;  // returns the folder to open
};

void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.name;
}

const FolderCase kUnusableFolders[] = {
    {"parent is a regular file",
     [](const fs::path& scratch) {
       WriteBytes(scratch / "file", "");
       // No folder can be created below a regular file, not even by root, so this case doesn't
       // depend on the account that runs the test.
       return scratch / "file" / "squall";
     }},
    {"folder is a regular file",
     [](const fs::path& scratch) {
       WriteBytes(scratch / "squall", "x");
       return scratch / "squall";
     }},
};

class UnusableFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UnusableFolder, FallsBackToMemoryWithOneError) {
  ScratchDir scratch;
  const fs::path dir = GetParam().make(scratch.Path());
  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(dir, errors);
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr(dir.string()));
  EXPECT_FALSE(store->IsPersistent());
  // The path still names the file the store would have used, although it now works in memory.
  EXPECT_EQ(store->FilePath(), dir / "prefs.db");

  // Open has already told the problem, so the writes that follow must stay silent.
  int reported = 0;
  store->SetErrorHandler([&](const std::string&) { ++reported; });
  store->SetInt("GameCount", 4);
  store->SetString("PlayerNamer", "Ann");
  EXPECT_EQ(store->GetInt("GameCount", 0), 4);
  EXPECT_EQ(store->GetString("PlayerNamer", ""), "Ann");
  EXPECT_EQ(reported, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolder, ::testing::ValuesIn(kUnusableFolders),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

// Permission bits don't stop root, so the child drops to the "nobody" account first.
struct ReadOnlyCase {
  const char* name;
  fs::perms folderMode;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
  *os << c.name;
}

// In the second case the folder would allow a rename, and only the file's 0644 keeps another
// account from writing. A file that merely can't be written must not be moved aside as a bad one.
const ReadOnlyCase kReadOnly[] = {
    {"folder read-only", fs::perms(0555)},
    {"file read-only", fs::perms(0777)},
};

class ReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnly, KeepsSavedValuesInMemoryAndLeavesTheFileAlone) {
  // Lies outside the fault bits, which add up to 15 at most, so the parent can tell a skipped run
  // from a failed one.
  constexpr int kCannotDropRoot = 77;
  ScratchDir scratch;
  const fs::path dir = scratch.Path() / "data";
  {
    std::vector<std::string> errors;
    PreferenceStore::Open(dir, errors)->SetInt("kept", 7);
  }
  const std::string before = ReadBytes(dir / "prefs.db");
  fs::permissions(dir / "prefs.db", fs::perms(0644));
  fs::permissions(dir, GetParam().folderMode);

  const int status = RunInChild([&] {
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kCannotDropRoot;
    std::vector<std::string> errors;
    auto store = PreferenceStore::Open(dir, errors);
    // Failed expectations in the child wouldn't reach the parent's test result, so each check sets
    // its own bit. A status of 5, for example, means wrong errors (1) and a wrong read (4).
    int faults = 0;
    if (errors.size() != 1 || errors[0].find(dir.string()) == std::string::npos) faults |= 1;
    if (store->IsPersistent()) faults |= 2;
    if (store->GetInt("kept", 0) != 7) faults |= 4;
    store->SetInt("kept", 8);
    if (store->GetInt("kept", 0) != 8) faults |= 8;
    return faults;
  });
  // Restored before the first assert, which may end the test early, so that the folder's content
  // can be deleted whichever way it ends.
  fs::permissions(dir, fs::perms(0755));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotDropRoot) GTEST_SKIP() << "cannot drop root here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "fault bits: 1 errors, 2 persistent, 4 read, 8 write";
  EXPECT_EQ(ReadBytes(dir / "prefs.db"), before);
  EXPECT_THAT(MovedAside(dir), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnly, ::testing::ValuesIn(kReadOnly), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (ch == ' ' || ch == '-') ch = '_';
  }
  return name;
});

// Something that makes the file refuse writes after it opened, and a way to lift it again.
struct WriteFailureCase {
  const char* name;
  std::function<void(const fs::path& dir)> breakWrites;
  std::function<void()> mend;  // empty when the store can't recover within the session
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) {
  *os << c.name;
}

// LimitFileSize fills this and LiftFileSizeLimit reads it, so lifting must come after limiting.
rlimit savedFileSizeLimit;

// A file size limit fails writes the way a full disk does, without filling a disk.
void LimitFileSize(const fs::path&) {
  getrlimit(RLIMIT_FSIZE, &savedFileSizeLimit);
  rlimit tight = savedFileSizeLimit;
  // Lowers only the soft limit. The hard limit stays as it was, which lets the process raise the
  // soft one again.
  tight.rlim_cur = 1024;
  // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write fails
  // with an error that the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tight);
}

void LiftFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &savedFileSizeLimit);
  signal(SIGXFSZ, SIG_DFL);
}

const WriteFailureCase kWriteFailures[] = {
    {"disk full", LimitFileSize, LiftFileSizeLimit},
    {"folder removed", [](const fs::path& dir) { fs::remove_all(dir); }, nullptr},
};

class WriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailure, KeepsTheValueAndSaysSoOnce) {
  ScratchDir scratch;
  const fs::path dir = scratch.Path() / "data";
  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(dir, errors);
  std::vector<std::string> reported;
  store->SetErrorHandler([&](const std::string& line) { reported.push_back(line); });
  store->SetInt("GameCount", 1);

  GetParam().breakWrites(dir);
  // Two writes fail but one report is expected, and it names PlayerNamer because that write failed
  // first.
  store->SetString("PlayerNamer", std::string(20000, 'n'));
  store->SetInt("GameCount", 2);
  // Comes before the asserts, because a failing one would leave the test with the limit still set
  // for the whole process.
  if (GetParam().mend) GetParam().mend();

  ASSERT_THAT(reported, SizeIs(1));
  EXPECT_THAT(reported[0], HasSubstr("\"PlayerNamer\""));
  EXPECT_THAT(reported[0], HasSubstr((dir / "prefs.db").string()));
  EXPECT_THAT(reported[0], HasSubstr("kept in memory"));
  EXPECT_EQ(store->GetString("PlayerNamer", ""), std::string(20000, 'n'));
  EXPECT_EQ(store->GetInt("GameCount", 0), 2);
  EXPECT_TRUE(store->HasUnsavedChanges());
  // With its folder gone the store has nowhere to save, so Flush has to fail and the reopening
  // below is skipped.
  if (!GetParam().mend) {
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->LastError().empty());
    return;
  }

  // Once writes work again, the next one carries the earlier failures to the file.
  store->SetInt("LvlBoost", 3);
  EXPECT_THAT(reported, SizeIs(1));
  EXPECT_FALSE(store->HasUnsavedChanges());
  // Closes the store first, so the values read below come from the file and not from its memory.
  store.reset();
  auto reopened = PreferenceStore::Open(dir, errors);
  EXPECT_EQ(reopened->GetString("PlayerNamer", ""), std::string(20000, 'n'));
  EXPECT_EQ(reopened->GetInt("GameCount", 0), 2);
  EXPECT_EQ(reopened->GetInt("LvlBoost", 0), 3);
}

INSTANTIATE_TEST_SUITE_P(Causes, WriteFailure, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

TEST(PreferenceStoreRecoveryTest, WritesSurviveAKilledProcess) {
  ScratchDir scratch;
  const int status = RunInChild([&] {
    std::vector<std::string> errors;
    auto store = PreferenceStore::Open(scratch.Path(), errors);
    store->SetString("PlayerNamer", "Аня");
    store->SetFloat("RColor", 0.25f);
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    for (int32_t count = 1; count <= 30; ++count) store->SetInt("GameCount", count);
    // SIGKILL can't be caught, so no destructor or later flush runs: what the parent finds is what
    // the calls had already written.
    raise(SIGKILL);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(scratch.Path(), errors);
  EXPECT_THAT(errors, IsEmpty());
  EXPECT_EQ(store->GetString("PlayerNamer", ""), "Аня");
  EXPECT_EQ(store->GetFloat("RColor", 0.0f), 0.25f);
  EXPECT_EQ(store->GetInt("GameCount", 0), 30);
  EXPECT_FALSE(store->HasKey("gone"));
}

}  // namespace
}  // namespace squall
