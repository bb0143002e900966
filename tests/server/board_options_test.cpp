#include "server/board_options.h"

#include <gtest/gtest.h>

namespace squall {
namespace {

TEST(BoardOptions, DefaultsAreLoopbackAndTheDocumentedPortAndCode) {
  BoardOptions o = ParseBoardOptions({"--db", "b.db"}, std::nullopt);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.config.dbPath, "b.db");
  EXPECT_EQ(o.config.host, "127.0.0.1");
  EXPECT_EQ(o.config.port, 8787);
  EXPECT_EQ(o.config.writeCode, "squall-local");
  EXPECT_TRUE(o.writeCodeIsDefault);
  EXPECT_TRUE(ParseBoardOptions({"--help"}, std::nullopt).help);
}

TEST(BoardOptions, ReadsEveryOption) {
  BoardOptions o =
      ParseBoardOptions({"--db", "x.db", "--port", "0", "--host", "::1", "--write-code", "s3cret",
                         "--max-connections", "3", "--read-timeout", "2"},
                        std::nullopt);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.config.port, 0);
  EXPECT_EQ(o.config.host, "::1");
  EXPECT_EQ(o.config.writeCode, "s3cret");
  EXPECT_EQ(o.config.maxConnections, 3);
  EXPECT_EQ(o.config.readTimeout, std::chrono::seconds(2));
}

TEST(BoardOptions, WriteCodeComesFromFlagThenEnvironmentThenDefault) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> env;
    std::string expected;
  };
  const Case cases[] = {
      {{"--db", "a", "--write-code", "flag"}, "env", "flag"},
      {{"--db", "a"}, "env", "env"},
      {{"--db", "a"}, "", "squall-local"},
      {{"--db", "a"}, std::nullopt, "squall-local"},
  };
  for (const auto& c : cases) {
    BoardOptions o = ParseBoardOptions(c.args, c.env);
    EXPECT_EQ(o.config.writeCode, c.expected) << "env=" << c.env.value_or("(unset)");
    EXPECT_EQ(o.writeCodeIsDefault, c.expected == "squall-local");
  }
}

TEST(BoardOptions, BadCommandLinesNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const Case cases[] = {
      {{}, "--db"},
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
  };
  for (const auto& c : cases) {
    BoardOptions o = ParseBoardOptions(c.args, std::nullopt);
    EXPECT_NE(o.error.find(c.named), std::string::npos) << "error was: " << o.error;
  }
}

}  // namespace
}  // namespace squall
