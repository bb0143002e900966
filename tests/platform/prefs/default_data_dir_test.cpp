/*
 * Checks which folder DefaultDataDir picks from XDG_DATA_HOME and HOME. Each test holds both
 * variables in EnvVar guards, sets or unsets them, then looks at the path it gets; the guards put
 * the process environment back at the end of the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/prefs/preference_store.h"

namespace squall {
namespace {

class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    // getenv returns null for an unset name, which leaves saved_ empty, so the destructor unsets
    // the variable instead of setting it to an empty string.
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~EnvVar() { Set(saved_); }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DefaultDataDirTest, FollowsTheDataHomeVariablesInOrder) {
  EnvVar xdg("XDG_DATA_HOME");
  EnvVar home("HOME");
  // An unset, empty or relative XDG_DATA_HOME falls through to HOME: "relative/data" with
  // "/home/ann" gives "/home/ann/.local/share/squall".
  struct {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  } const cases[] = {
      {"/data", "/home/ann", "/data/squall"},
      {"/data/", "/home/ann", "/data/squall"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/squall"},
      {"", "/home/ann", "/home/ann/.local/share/squall"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/squall"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("<unset>"));
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(DefaultDataDir().lexically_normal(), std::filesystem::path(c.expected));
  }
}

TEST(DefaultDataDirTest, WithoutHomeUsesTheAccountsHomeFolder) {
  EnvVar xdg("XDG_DATA_HOME");
  EnvVar home("HOME");
  xdg.Set(std::nullopt);
  home.Set(std::nullopt);
  const auto dir = DefaultDataDir();
  EXPECT_TRUE(dir.is_absolute()) << dir;
  EXPECT_EQ(dir.filename(), "squall");
}

}  // namespace
}  // namespace squall
