#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/board_config.h"

namespace squall {

// The outcome of reading the command line: a config to run with, a request for help, or an
// error that names the offending option.
struct BoardOptions {
  BoardConfig config;
  bool help = false;
  std::string error;  // empty when the command line was good
  bool writeCodeIsDefault = true;
};

// Reads `--db PATH --port N [--host ADDR] [--write-code CODE] [--max-connections N]
// [--read-timeout SECONDS] [--help]`. The write code comes from the flag, else from
// `envWriteCode` (the value of SQUALL_BOARD_WRITE_CODE, if set), else the default.
BoardOptions ParseBoardOptions(const std::vector<std::string>& args,
                               const std::optional<std::string>& envWriteCode);

// The usage text printed for --help and after an error.
std::string BoardUsage();

}  // namespace squall
