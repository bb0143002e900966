#include "server/board_options.h"

#include <arpa/inet.h>

#include <charconv>
#include <functional>
#include <string_view>

namespace squall {
namespace {

// Parses a whole decimal integer in [low, high]; anything else (sign junk, trailing text,
// overflow) is rejected rather than silently truncated.
std::optional<long> ParseBounded(const std::string& text, long low, long high) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

bool IsIpLiteral(const std::string& text) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// Applies one option's value to the config; returns an error text naming the option, or "".
using OptionSetter = std::function<std::string(BoardOptions&, const std::string&)>;

struct OptionRow {
  std::string_view name;
  OptionSetter apply;
};

std::string Expect(std::string_view option, std::string_view what, const std::string& got) {
  return std::string(option) + ": expected " + std::string(what) + ", got '" + got + "'";
}

const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> table = {
      {"--db",
       [](BoardOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--db: expected a file path");
         o.config.dbPath = v;
         return std::string();
       }},
      {"--house-ads",
       [](BoardOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--house-ads: expected a file path");
         o.config.houseAdsPath = v;
         return std::string();
       }},
      {"--port",
       [](BoardOptions& o, const std::string& v) {
         auto port = ParseBounded(v, 0, 65535);
         if (!port) return Expect("--port", "a number from 0 to 65535", v);
         o.config.port = static_cast<uint16_t>(*port);
         return std::string();
       }},
      {"--host",
       [](BoardOptions& o, const std::string& v) {
         if (!IsIpLiteral(v)) return Expect("--host", "an IP address such as 127.0.0.1", v);
         o.config.host = v;
         return std::string();
       }},
      {"--write-code",
       [](BoardOptions& o, const std::string& v) {
         // The value itself is never echoed back: it is a secret even when it is wrong.
         if (v.empty()) return std::string("--write-code: expected a non-empty code");
         o.config.writeCode = v;
         o.writeCodeIsDefault = false;
         return std::string();
       }},
      {"--max-connections",
       [](BoardOptions& o, const std::string& v) {
         auto n = ParseBounded(v, 1, 10000);
         if (!n) return Expect("--max-connections", "a number from 1 to 10000", v);
         o.config.maxConnections = static_cast<int>(*n);
         return std::string();
       }},
      {"--read-timeout",
       [](BoardOptions& o, const std::string& v) {
         auto n = ParseBounded(v, 1, 3600);
         if (!n) return Expect("--read-timeout", "seconds from 1 to 3600", v);
         o.config.readTimeout = std::chrono::seconds(*n);
         return std::string();
       }},
  };
  return table;
}

const OptionRow* FindOption(std::string_view name) {
  for (const auto& row : OptionTable()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

BoardOptions ParseBoardOptions(const std::vector<std::string>& args,
                               const std::optional<std::string>& envWriteCode) {
  BoardOptions options;
  if (envWriteCode && !envWriteCode->empty()) {
    options.config.writeCode = *envWriteCode;
    options.writeCodeIsDefault = false;
  }
  for (std::size_t i = 0; i < args.size() && options.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    const OptionRow* row = FindOption(arg);
    if (row == nullptr) {
      options.error = "unknown option '" + arg + "'";
    } else if (i + 1 >= args.size()) {
      options.error = arg + ": missing value";
    } else {
      options.error = row->apply(options, args[++i]);
    }
  }
  if (options.error.empty() && options.config.dbPath.empty()) {
    options.error = "--db: required (path of the SQLite database file)";
  }
  return options;
}

std::string BoardUsage() {
  return "usage: squall-board --db PATH [--port N] [--host ADDR] [--write-code CODE]\n"
         "                    [--max-connections N] [--read-timeout SECONDS] [--house-ads PATH]\n"
         "  --db PATH            SQLite database file (created if missing)\n"
         "  --house-ads PATH     the house-ad creatives file (JSON), re-read when it changes\n"
         "  --port N             TCP port, default 8787 (0 = any free port)\n"
         "  --host ADDR          address to listen on, default 127.0.0.1\n"
         "  --write-code CODE    code clients must send to add scores; else the environment\n"
         "                       variable SQUALL_BOARD_WRITE_CODE, else 'squall-local'\n"
         "  --max-connections N  concurrent connections, default 64\n"
         "  --read-timeout S     seconds a client has to send a request, default 10\n";
}

}  // namespace squall
