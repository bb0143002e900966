#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/board_config.h"

namespace squall {

// The outcome of reading the settings: a config to run with, a request for help, or an error
// that names the offending option.
struct BoardOptions {
  BoardConfig config;
  bool help = false;
  std::string error;  // empty when the settings were good
  bool writeCodeIsDefault = true;
};

// Looks an environment variable up; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// Reads every setting from its flag (`--port 8787`), else its environment variable
// (`SQUALL_BOARD_PORT`), else the default. BoardUsage() lists them all.
BoardOptions ParseBoardOptions(const std::vector<std::string>& args, const EnvLookup& env);

// The usage text printed for --help and after an error: every flag, its variable and default.
std::string BoardUsage();

}  // namespace squall
