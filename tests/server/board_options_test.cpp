/*
 * Checks how command-line arguments and environment variables become the server's settings. Each
 * test hands ParseBoardOptions an argument list and a variable lookup, then reads the filled
 * config or the error text; no real environment variable is touched. The error is a plain string,
 * empty on success, so tests that expect valid input look at it before the settings. Together the
 * cases fix the precedence: flag, then environment, then default.
 */
#include "server/board_options.h"

#include <gtest/gtest.h>

#include <map>

namespace squall {
namespace {

// Builds a lookup over a fixed set of variables. The lambda holds its own copy of the map, so it
// may outlive the argument, and a missing name gives nullopt, which stays distinct from a variable
// set to an empty string.
EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(BoardOptions, DefaultsAreLoopbackAndTheDocumentedPortAndCode) {
  // A null lookup stands for having no environment at all, so what isn't on the command line must
  // come from the defaults.
  BoardOptions o = ParseBoardOptions({"--db", "b.db"}, nullptr);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.config.store, "b.db");
  EXPECT_EQ(o.config.host, "127.0.0.1");
  EXPECT_EQ(o.config.port, 8787);
  EXPECT_EQ(o.config.writeCode, "squall-local");
  EXPECT_TRUE(o.writeCodeIsDefault);
  EXPECT_EQ(o.config.allowOrigin, "") << "no browser origin is allowed unless the operator says so";
  // No store is named here, and the help flag must be set all the same.
  EXPECT_TRUE(ParseBoardOptions({"--help"}, nullptr).help);
}

TEST(BoardOptions, ReadsEveryOption) {
  // The values differ from the defaults checked above, so an option that was parsed but not stored
  // would show. In the --max-score value the bare 500 is the general limit and arena=40 the limit
  // for that one board.
  BoardOptions o = ParseBoardOptions({"--db",
                                      "x.db",
                                      "--port",
                                      "0",
                                      "--host",
                                      "::1",
                                      "--write-code",
                                      "s3cret",
                                      "--max-connections",
                                      "3",
                                      "--read-timeout",
                                      "2",
                                      "--idle-timeout",
                                      "7",
                                      "--max-score",
                                      "500,arena=40",
                                      "--write-rate",
                                      "0.5",
                                      "--threads",
                                      "2",
                                      "--allow-origin",
                                      "https://play.example.com:8443"},
                                     nullptr);
  ASSERT_EQ(o.error, "");
  // Zero is a valid port here, unlike 70000 or -1 in the table of bad command lines.
  EXPECT_EQ(o.config.port, 0);
  EXPECT_EQ(o.config.host, "::1");
  EXPECT_EQ(o.config.writeCode, "s3cret");
  EXPECT_EQ(o.config.maxConnections, 3);
  EXPECT_EQ(o.config.readTimeout, std::chrono::seconds(2));
  EXPECT_EQ(o.config.idleTimeout, std::chrono::seconds(7));
  EXPECT_EQ(o.config.maxScore, 500);
  EXPECT_EQ(o.config.boardMaxScore.at("arena"), 40);
  EXPECT_EQ(o.config.writesPerSecond, 0.5);
  EXPECT_EQ(o.config.threads, 2);
  EXPECT_EQ(o.config.allowOrigin, "https://play.example.com:8443");
}

TEST(BoardOptions, EverySettingAlsoComesFromTheEnvironmentAndAFlagWins) {
  // The port is given twice, 9000 by flag and 1 by variable, and the flag must win. The other
  // three settings come from variables alone, so no store flag is needed, and a cache time of 0 is
  // accepted as a value.
  BoardOptions o =
      ParseBoardOptions({"--port", "9000"}, Env({{"SQUALL_BOARD_STORE", "postgresql:///x"},
                                                 {"SQUALL_BOARD_PORT", "1"},
                                                 {"SQUALL_BOARD_POOL_SIZE", "9"},
                                                 {"SQUALL_BOARD_CACHE_MS", "0"}}));
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.config.store, "postgresql:///x");
  EXPECT_EQ(o.config.port, 9000);
  EXPECT_EQ(o.config.poolSize, 9);
  EXPECT_EQ(o.config.cacheFor, std::chrono::milliseconds(0));
  std::string usage = BoardUsage();
  for (const char* name :
       {"--store", "SQUALL_BOARD_STORE", "--write-rate", "SQUALL_BOARD_WRITE_RATE",
        "--idle-timeout", "SQUALL_BOARD_IDLE_TIMEOUT"}) {
    // The usage text has to show both spellings of a setting, the flag and its variable.
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
  BoardOptions bad = ParseBoardOptions({}, Env({{"SQUALL_BOARD_PORT", "x"}}));
  // The error names the variable, not the matching flag, so the operator can see where the bad
  // value came from.
  EXPECT_NE(bad.error.find("SQUALL_BOARD_PORT"), std::string::npos) << bad.error;
  BoardOptions secret = ParseBoardOptions({"--db", "a", "--write-code", ""}, nullptr);
  EXPECT_NE(secret.error.find("--write-code"), std::string::npos);
}

TEST(BoardOptions, WriteCodeComesFromFlagThenEnvironmentThenDefault) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> env;
    std::string expected;
  };
  // An empty variable counts as unset: the third case sets it to "" and still expects the default.
  // An empty flag is different and is refused, as the tests before and after this one check.
  const Case cases[] = {
      {{"--db", "a", "--write-code", "flag"}, "env", "flag"},
      {{"--db", "a"}, "env", "env"},
      {{"--db", "a"}, "", "squall-local"},
      {{"--db", "a"}, std::nullopt, "squall-local"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> vars;
    // The variable enters the map only when the case has a value, which keeps "set but empty"
    // apart from "not set".
    if (c.env) vars["SQUALL_BOARD_WRITE_CODE"] = *c.env;
    BoardOptions o = ParseBoardOptions(c.args, Env(vars));
    EXPECT_EQ(o.config.writeCode, c.expected) << "env=" << c.env.value_or("(unset)");
    EXPECT_EQ(o.writeCodeIsDefault, c.expected == "squall-local");
  }
}

TEST(BoardOptions, BadCommandLinesNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  // Each entry pairs a bad command line with the option its error must mention. With no arguments
  // that is --store, although the other entries give the store by --db. The port cases cover a
  // number above 65535, trailing text (80x), a negative number and a missing value. An allowed
  // origin may not be a wildcard, carry a path or use the ftp scheme.
  const Case cases[] = {
      {{}, "--store"},
      {{"--db"}, "--db"},
      {{"--db", "a", "--port", "70000"}, "--port"},
      {{"--db", "a", "--port", "80x"}, "--port"},
      {{"--db", "a", "--port", "-1"}, "--port"},
      {{"--db", "a", "--port"}, "--port"},
      {{"--db", "a", "--host", "localhost; rm"}, "--host"},
      {{"--db", "a", "--write-code", ""}, "--write-code"},
      {{"--db", "a", "--max-connections", "0"}, "--max-connections"},
      {{"--db", "a", "--read-timeout", "soon"}, "--read-timeout"},
      {{"--db", "a", "--verbose"}, "--verbose"},
      {{"--db", "a", "--max-score", "arena=-1"}, "--max-score"},
      {{"--db", "a", "--max-score", "a.b=1"}, "--max-score"},
      {{"--db", "a", "--write-rate", "fast"}, "--write-rate"},
      {{"--db", "a", "--allow-origin", "*"}, "--allow-origin"},
      {{"--db", "a", "--allow-origin", "https://a.example/path"}, "--allow-origin"},
      {{"--db", "a", "--allow-origin", "ftp://a.example"}, "--allow-origin"},
  };
  for (const auto& c : cases) {
    BoardOptions o = ParseBoardOptions(c.args, nullptr);
    // Only the option's name is searched for, so the wording of the messages can change freely.
    EXPECT_NE(o.error.find(c.named), std::string::npos) << "error was: " << o.error;
  }
}

}  // namespace
}  // namespace squall
