// The service as a process: signals, a stalled log reader, a low descriptor limit, a crash
// under load, and its database going away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <set>

#include "tests/server/board_harness.h"

namespace squall {
namespace {

using nlohmann::json;
using testing::Call;
using testing::FreeLoopbackPort;
using testing::HttpConnection;
using testing::HttpResult;
using testing::TempDir;

constexpr const char* kScores = "/api/v1/boards/arena/scores";
// The service is started without an option that names a write code, so these headers must match
// the code it accepts by itself. Reads go without them.
const HttpConnection::Headers kCode = {{"X-Write-Code", "squall-local"}};

// squall-board in a child process on 127.0.0.1.
class BoardProcess {
 public:
  // The tests fill this struct by position, as in {path, {"--max-connections", "1000"}, false,
  // 48}, so a new field belongs at the end.
  struct Options {
    std::string store;
    std::vector<std::string> args;
    bool stderrToUnreadPipe = false;
    rlim_t descriptorLimit = 0;  // 0: inherited
  };

  // Picks the port before the fork so that the parent knows where to connect, then returns once
  // /healthz answers 200 or the polls run out. A failed start is not reported here; the test meets
  // it at its own first request.
  explicit BoardProcess(Options o) : port_(FreeLoopbackPort()) {
    // The write rate and burst are so high that rate limiting does not cut the load these tests
    // create.
    std::vector<std::string> args = {
        SQUALL_BOARD_BINARY, "--store", o.store,         "--port", std::to_string(port_),
        "--write-rate",      "1000000", "--write-burst", "1000000"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    if (o.stderrToUnreadPipe && pipe(pipe_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The parent keeps the read end open without reading it, so the child's writes fill the pipe
      // instead of failing with a broken pipe.
      if (o.stderrToUnreadPipe) {
        dup2(pipe_[1], STDERR_FILENO);
      } else {
        freopen("/dev/null", "w", stderr);
      }
      // Set after the fork, so only the child is bound by it, and the limit survives execv. With
      // soft and hard limit equal, an unprivileged process cannot raise it again.
      if (o.descriptorLimit > 0) {
        rlimit limit{o.descriptorLimit, o.descriptorLimit};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
      // from the test process, which must not run a second time here.
      _exit(127);
    }
    // 200 tries with 20 ms pauses wait at least 4 s, and longer when the calls themselves take
    // time.
    for (int i = 0; i < 200 && Call(port_, "GET", "/healthz").status != 200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // A child that WaitExit has reaped must not be signalled again, because the system may have
  // given its pid to another process.
  ~BoardProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (pipe_[0] >= 0) close(pipe_[0]);
    if (pipe_[1] >= 0) close(pipe_[1]);
  }
  BoardProcess(const BoardProcess&) = delete;
  BoardProcess& operator=(const BoardProcess&) = delete;

  uint16_t Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  void Signal(int signal) { kill(pid_, signal); }

  // The exit status once the process has ended within `within`; nullopt if it has not.
  std::optional<int> WaitExit(std::chrono::milliseconds within) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG returns 0 while the child still runs, so the loop polls. A match also reaps the
      // child, which is why exited_ has to be set here.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // A death by signal is reported as shells do it: SIGKILL, 9, gives 137. An orderly stop
        // gives the 0 that the SIGTERM tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  // User plus system CPU seconds used so far.
  double CpuSeconds() const {
    // Fields 14 and 15 are user and system time in clock ticks. At 100 ticks a second, 30 and 20
    // ticks give 0.5. Splitting at white space finds them only while the process name, field 2,
    // has no space in it.
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  uint16_t port_;
  pid_t pid_ = -1;
  int pipe_[2] = {-1, -1};
  bool exited_ = false;
};

TEST(BoardProcess, AStderrNobodyReadsNeitherFreezesTheServiceNorStopsSigterm) {
  TempDir dir;
  BoardProcess board({dir.File("board.db"), {}, true});
  HttpConnection connection(board.Port());
  int ok = 0;
  // Far more access-log lines than a pipe buffer holds.
  for (int i = 0; i < 1500; ++i) ok += connection.Request("GET", kScores).status == 200 ? 1 : 0;
  EXPECT_EQ(ok, 1500);
  board.Signal(SIGTERM);
  EXPECT_EQ(board.WaitExit(std::chrono::seconds(10)), 0);
}

TEST(BoardProcess, SigtermLetsARequestInFlightFinish) {
  TempDir dir;
  std::string path = dir.File("board.db");
  BoardProcess board({path, {}});
  sqlite3* lock = nullptr;
  sqlite3_open(path.c_str(), &lock);
  // Takes SQLite's write lock from outside the service, so the POST below has to wait for the
  // store and is still in flight when SIGTERM arrives.
  sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  auto write = std::async(std::launch::async, [&] {
    return Call(board.Port(), "POST", kScores, R"({"name": "Ann", "score": 3})", kCode);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  board.Signal(SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(Call(board.Port(), "GET", kScores).status, 200) << "no new request once stopping";
  // The lock must go before write.get(), or the test would wait for a reply that its own lock
  // holds back.
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  EXPECT_EQ(write.get().status, 200);
  EXPECT_EQ(board.WaitExit(std::chrono::seconds(10)), 0);
}

TEST(BoardProcess, RunningOutOfDescriptorsAnswersAndDoesNotSpin) {
#ifdef SQUALL_SANITIZED
  // The sanitizers' own checks and reports need descriptors too (UBSan opens a pipe to test
  // memory before a type check), so out of descriptors they fail inside a sound service; the
  // normal build runs this case.
  GTEST_SKIP() << "the sanitizer runtime itself needs descriptors";
#endif
  TempDir dir;
  // 80 connections are far below the limit of 1000 but above 48 descriptors, so the descriptors
  // run out first.
  BoardProcess board({dir.File("board.db"), {"--max-connections", "1000"}, false, 48});
  std::vector<std::unique_ptr<HttpConnection>> held;
  for (int i = 0; i < 80; ++i) {
    held.push_back(std::make_unique<HttpConnection>(board.Port(), std::chrono::seconds(2)));
    // The blank line that ends the headers is left out, so each request stays incomplete and its
    // connection stays occupied.
    if (held.back()->Connected()) held.back()->SendRaw("GET / HTTP/1.1\r\nHost: x\r\n");
  }
  // A thread spinning through the one-second pause would add about 1.0 CPU second, which the bound
  // of 0.7 tells apart from one that sleeps between tries.
  double before = board.CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(board.CpuSeconds() - before, 0.7) << "the accept loop must back off, not spin";
  int answered = 0;
  for (int i = 0; i < 5; ++i) {
    HttpResult r = Call(board.Port(), "GET", kScores);
    answered += (r.status == 200 || r.status == 503) ? 1 : 0;
  }
  EXPECT_EQ(answered, 5) << "every newcomer gets an answer, not a hang";
  held.clear();
  // The last newcomer may still be finishing its reply, busy, when the next one comes: give the
  // service a moment to see the held connections go.
  int status = 0;
  for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    status = Call(board.Port(), "GET", kScores).status;
  }
  EXPECT_EQ(status, 200) << "once the held connections are gone, the service serves again";
}

class BoardCrash : public ::testing::TestWithParam<std::string> {};

// Four writers post until the kill, in three rounds on one store, and a name is noted only after
// its 200 has arrived. The check goes one way: a score stored just before its reply was lost is no
// error.
TEST_P(BoardCrash, SigkillUnderLoadLosesNoAcknowledgedScore) {
  TempDir dir;
  std::string why;
  std::string store = testing::FreshStore(GetParam(), dir, why);
  if (store.empty()) GTEST_SKIP() << why;
  std::set<std::string> acknowledged;
  std::mutex mutex;
  for (int cycle = 0; cycle < 3; ++cycle) {
    BoardProcess board({store, {}});
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
      writers.emplace_back([&, w] {
        HttpConnection c(board.Port(), std::chrono::seconds(2));
        for (int i = 0; !stop && c.Connected(); ++i) {
          // Cycle, writer and index make each name unique, such as c1w3i20, so no post can replace
          // another one's entry.
          std::string name =
              "c" + std::to_string(cycle) + "w" + std::to_string(w) + "i" + std::to_string(i);
          HttpResult r =
              c.Request("POST", kScores, json{{"name", name}, {"score", i}}.dump(), kCode);
          if (r.status != 200) break;
          std::lock_guard lock(mutex);
          acknowledged.insert(name);
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The kill comes before stop is set, so the writers are still posting when the process dies.
    board.Signal(SIGKILL);
    stop = true;
    for (auto& t : writers) t.join();
    board.WaitExit(std::chrono::seconds(5));
  }
  // Guards against an empty pass: with hardly any acknowledged writes the comparison at the end
  // would prove nothing.
  ASSERT_GT(acknowledged.size(), 50u);
  BoardProcess board({store, {}});
  std::set<std::string> stored;
  std::optional<std::string> cursor;
  HttpConnection reader(board.Port());
  for (int page = 0; page < 1000; ++page) {
    std::string target = "/api/v2/boards/arena/scores?limit=100";
    if (cursor) target += "&cursor=" + *cursor;
    json body = reader.Request("GET", target).Json();
    for (const auto& e : body["entries"]) stored.insert(e["name"]);
    if (!body["next"].is_string()) break;
    cursor = body["next"].get<std::string>();
  }
  for (const auto& name : acknowledged) EXPECT_TRUE(stored.count(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardCrash, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// A cluster of its own: stopping the shared one would upset the tests running beside this one.
TEST(BoardPostgres, StoppedDatabaseGives503AndTheServiceRecoversByItself) {
  TempDir dir;
  // The cluster runs as the database's own user when the tests run as root: let it in.
  std::filesystem::permissions(std::filesystem::path(dir.File("")).parent_path(),
                               std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::string cluster = dir.File("pg");
  std::string start =
      std::string("bash ") + SQUALL_PG_CLUSTER + " start " + cluster + " >/dev/null";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string url;
  std::ifstream(cluster + "/url") >> url;
  if (url.empty()) GTEST_SKIP() << "no PostgreSQL server binaries";
  // Stops the cluster on each way out, a failed ASSERT included. It is declared before board and
  // so destroyed after it: the service ends before its database does.
  struct Stop {
    std::string dir;
    ~Stop() { std::system(("bash " SQUALL_PG_CLUSTER " stop " + dir).c_str()); }
  } stopAtEnd{cluster};
  // With the cache off, reads during the outage have to reach the database; a remembered board
  // could still answer 200.
  BoardProcess board({url, {"--cache-ms", "0"}});
  ASSERT_EQ(Call(board.Port(), "POST", kScores, R"({"name": "A", "score": 1})", kCode).status, 200);
  ASSERT_EQ(std::system((std::string("bash ") + SQUALL_PG_CLUSTER + " pause " + cluster).c_str()),
            0);
  // The set folds twenty statuses into one value, so equality with {503} shows that each request
  // got exactly that.
  std::set<int> whileDown;
  for (int i = 0; i < 10; ++i) {
    whileDown.insert(Call(board.Port(), "GET", kScores).status);
    whileDown.insert(
        Call(board.Port(), "POST", kScores, R"({"name": "B", "score": 2})", kCode).status);
  }
  EXPECT_EQ(whileDown, std::set<int>{503});
  EXPECT_EQ(Call(board.Port(), "GET", "/healthz").status, 503);
  ASSERT_EQ(std::system((std::string("bash ") + SQUALL_PG_CLUSTER + " resume " + cluster).c_str()),
            0);
  int status = 0;
  for (int i = 0; i < 100 && status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = Call(board.Port(), "POST", kScores, R"({"name": "C", "score": 3})", kCode).status;
  }
  EXPECT_EQ(status, 200);
  EXPECT_EQ(Call(board.Port(), "GET", "/healthz").status, 200);
  // A was stored before the outage and C after it. B was refused with 503 and must not turn up
  // later.
  EXPECT_EQ(Call(board.Port(), "GET", kScores).Json()["entries"].size(), 2u);
}

}  // namespace
}  // namespace squall
