/*
 * Turns environment variables and command-line arguments into a BoardOptions, driven by one table
 * that pairs each flag and variable with a function that checks and stores its value.
 * ParseBoardOptions() applies the variables first and the arguments second, so a later value
 * overwrites an earlier one, and stops at the first error. A setter reports success as an empty
 * string and failure as the text of what it expected, which Problem() turns into the final
 * message. BoardUsage() prints from the same table, so a new entry there is parsed and documented
 * at once.
 */
#include "server/board_options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/text/strict_number.h"
#include "server/board_validation.h"

namespace squall {
namespace {

// An empty result from ParseInteger stays empty, so callers can tell a bad value from a real 0.
std::optional<long> ParseBounded(const std::string& text, long low, long high) {
  auto value = ParseInteger(text, low, high);
  return value ? std::optional<long>(static_cast<long>(*value)) : std::nullopt;
}

std::optional<double> ParseRate(const std::string& text, double low, double high) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it can't use, so the end check rejects "5x". Empty text
  // needs its own test, as there the end and the start coincide and the value is 0. The range is
  // written as a negated "inside" test because NaN fails both comparisons and is refused that way.
  if (text.empty() || end != text.c_str() + text.size() || !(value >= low && value <= high)) {
    return std::nullopt;
  }
  return value;
}

// Accepts numeric addresses only: inet_pton looks no names up, so "localhost" is refused. Sixteen
// bytes hold the larger of the two results, an IPv6 address.
bool IsIpLiteral(const std::string& text) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// An origin as a browser sends it: scheme, host and an optional port, nothing after.
bool IsWebOrigin(std::string_view v) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!v.starts_with(scheme)) continue;
    const std::string_view host = v.substr(scheme.size());
    if (host.empty() || host.front() == ':') return false;
    // '/' is not in the accepted set, so even a lone trailing slash is refused. The server
    // compares this setting with the Origin header as a whole string, and a browser sends that
    // header without a slash. The cast matters because isalnum is undefined for negative char
    // values.
    return std::all_of(host.begin(), host.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
             c == '[' || c == ']';
    });
  }
  return false;
}

// "N" sets the limit of every board; "BOARD=N" (comma-separated, may follow) one board's.
std::string ApplyMaxScore(BoardConfig& c, const std::string& text) {
  std::string_view rest = text;
  // Each pass takes one item off the front. "50000,arena=900" first sets the shared limit to
  // 50000, then the entry for arena to 900.
  while (!rest.empty()) {
    auto comma = rest.find(',');
    // Without a comma, find() gave npos and substr() takes all that is left.
    std::string item(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    auto eq = item.find('=');
    std::string board = eq == std::string::npos ? "" : item.substr(0, eq);
    // The upper bound is the largest int32_t, so the casts below lose nothing.
    auto n = ParseBounded(eq == std::string::npos ? item : item.substr(eq + 1), 0, 2147483647);
    // The name is checked only when there was an '='. A plain N leaves it empty, and that is what
    // selects the shared limit below.
    if (!n || (eq != std::string::npos && !IsValidBoardName(board))) {
      return "expected N or BOARD=N[,BOARD=N...] with N from 0 to 2147483647";
    }
    if (board.empty()) {
      c.maxScore = static_cast<int32_t>(*n);
    } else {
      // Assignment lets a repeated board's last value win: "arena=5,arena=9" leaves 9.
      c.boardMaxScore[board] = static_cast<int32_t>(*n);
    }
  }
  return {};
}

// Applies one setting's value; returns what was expected when the value is bad, or "".
using Setter = std::function<std::string(BoardOptions&, const std::string&)>;

// One row of the settings table. The flag and variable are matched exactly, while meta and help
// serve only the usage text. A default quoted in help is just words there, so changing the real
// one in BoardConfig means editing both.
struct Setting {
  std::string_view flag;
  std::string_view env;
  std::string_view meta;
  std::string_view help;
  Setter apply;
};

// Builds a setter for a whole number within low and high, both inclusive. The field is written
// only after the check, which is why the table's narrowing casts hold: a port of at most 65535
// fits uint16_t.
Setter Count(long low, long high, std::function<void(BoardConfig&, long)> set) {
  // Captured by value, since the returned function outlives this call and its parameters.
  return [=](BoardOptions& o, const std::string& v) {
    auto n = ParseBounded(v, low, high);
    if (!n) return "expected a number from " + std::to_string(low) + " to " + std::to_string(high);
    set(o.config, *n);
    return std::string();
  };
}

// The member pointer picks which timeout to write. Seconds convert to the field's milliseconds on
// assignment, so 10 is stored as 10000 ms.
Setter Seconds(long low, long high, std::chrono::milliseconds BoardConfig::*field) {
  return Count(low, high, [field](BoardConfig& c, long n) { c.*field = std::chrono::seconds(n); });
}

// Built on the first call and never changed after, so the pointers FindFlag() returns stay valid.
// Row order counts: variables are applied and usage is printed in this order.
const std::vector<Setting>& Settings() {
  static const std::vector<Setting> table = {
      {"--store", "SQUALL_BOARD_STORE", "ADDRESS",
       "SQLite file path (sqlite:PATH) or postgresql:// URL; required",
       [](BoardOptions& o, const std::string& v) {
         // The explicit std::string gives both returns one type, as the lambda's deduced return
         // type requires.
         if (v.empty()) return std::string("expected a file path or a postgresql:// URL");
         o.config.store = v;
         return std::string();
       }},
      {"--db", "SQUALL_BOARD_DB", "PATH", "the same as --store (kept for older scripts)",
       [](BoardOptions& o, const std::string& v) {
         if (v.empty()) return std::string("expected a file path");
         // Writes the same field as --store. With both variables set, this one wins because its
         // row comes later; among flags, the last one on the command line wins.
         o.config.store = v;
         return std::string();
       }},
      {"--house-ads", "SQUALL_BOARD_HOUSE_ADS", "PATH",
       "the house-ad creatives file (JSON), re-read when it changes",
       [](BoardOptions& o, const std::string& v) {
         if (v.empty()) return std::string("expected a file path");
         o.config.houseAdsPath = v;
         return std::string();
       }},
      {"--host", "SQUALL_BOARD_HOST", "ADDR", "IP address to listen on (default 127.0.0.1)",
       [](BoardOptions& o, const std::string& v) {
         if (!IsIpLiteral(v)) return std::string("expected an IP address such as 127.0.0.1");
         o.config.host = v;
         return std::string();
       }},
      {"--port", "SQUALL_BOARD_PORT", "N", "TCP port, 0 = any free one (default 8787)",
       Count(0, 65535, [](BoardConfig& c, long n) { c.port = static_cast<uint16_t>(n); })},
      {"--write-code", std::string_view(kWriteCodeEnvVar), "CODE",
       "operator's code that may post for any player (default squall-local)",
       [](BoardOptions& o, const std::string& v) {
         // The value itself is never echoed back: it is a secret even when it is wrong.
         if (v.empty()) return std::string("expected a non-empty code");
         o.config.writeCode = v;
         // Records that a code was supplied, even one equal to the default.
         o.writeCodeIsDefault = false;
         return std::string();
       }},
      {"--threads", "SQUALL_BOARD_THREADS", "N", "network threads (default 4)",
       Count(1, 64, [](BoardConfig& c, long n) { c.threads = static_cast<int>(n); })},
      {"--pool-size", "SQUALL_BOARD_POOL_SIZE", "N",
       "store connections for reads, and as many for writes (default 4)",
       Count(1, 64, [](BoardConfig& c, long n) { c.poolSize = static_cast<int>(n); })},
      {"--max-connections", "SQUALL_BOARD_MAX_CONNECTIONS", "N",
       "open connections at most (default 1024)",
       Count(1, 100000, [](BoardConfig& c, long n) { c.maxConnections = static_cast<int>(n); })},
      {"--read-timeout", "SQUALL_BOARD_READ_TIMEOUT", "S",
       "seconds a client has to send a whole request (default 10)",
       Seconds(1, 3600, &BoardConfig::readTimeout)},
      {"--idle-timeout", "SQUALL_BOARD_IDLE_TIMEOUT", "S",
       "seconds a kept-alive connection may stay idle (default 30)",
       Seconds(1, 3600, &BoardConfig::idleTimeout)},
      {"--shutdown-grace", "SQUALL_BOARD_SHUTDOWN_GRACE", "S",
       "seconds requests in flight get to finish on SIGTERM (default 5)",
       Seconds(0, 600, &BoardConfig::shutdownGrace)},
      {"--max-body", "SQUALL_BOARD_MAX_BODY", "BYTES", "largest request body (default 4096)",
       Count(256, 1 << 20,
             [](BoardConfig& c, long n) { c.maxBodyBytes = static_cast<std::size_t>(n); })},
      {"--max-header", "SQUALL_BOARD_MAX_HEADER", "BYTES",
       "largest request line plus headers (default 8192)",
       Count(1024, 65536,
             [](BoardConfig& c, long n) { c.maxHeaderBytes = static_cast<std::size_t>(n); })},
      {"--max-target", "SQUALL_BOARD_MAX_TARGET", "BYTES", "longest request URL (default 2048)",
       Count(64, 65536,
             [](BoardConfig& c, long n) { c.maxTargetBytes = static_cast<std::size_t>(n); })},
      {"--write-rate", "SQUALL_BOARD_WRITE_RATE", "N",
       "writes a second one address may make, after the burst (default 5)",
       [](BoardOptions& o, const std::string& v) {
         // These bounds are repeated by hand in the message below; change them together.
         auto r = ParseRate(v, 0.001, 1e9);
         if (!r) return std::string("expected a number from 0.001 to 1000000000");
         o.config.writesPerSecond = *r;
         return std::string();
       }},
      {"--write-burst", "SQUALL_BOARD_WRITE_BURST", "N",
       "writes one address may make at once (default 30)",
       Count(1, 1000000000, [](BoardConfig& c, long n) { c.writeBurst = static_cast<double>(n); })},
      {"--max-score", "SQUALL_BOARD_MAX_SCORE", "N|BOARD=N,...",
       "highest score one match can yield, for every board or per board (default 100000)",
       [](BoardOptions& o, const std::string& v) { return ApplyMaxScore(o.config, v); }},
      {"--cache-ms", "SQUALL_BOARD_CACHE_MS", "MS",
       "how long a board top is served from memory; bounds how stale another replica's write "
       "can look (default 250)",
       Count(0, 60000, [](BoardConfig& c, long n) { c.cacheFor = std::chrono::milliseconds(n); })},
      {"--log-queue", "SQUALL_BOARD_LOG_QUEUE", "N",
       "log lines that may wait; more are dropped and counted (default 4096)",
       Count(16, 1000000,
             [](BoardConfig& c, long n) { c.logQueue = static_cast<std::size_t>(n); })},
      {"--default-board", "SQUALL_BOARD_DEFAULT_BOARD", "NAME",
       "board the web page shows at / (default arena)",
       [](BoardOptions& o, const std::string& v) {
         if (!IsValidBoardName(v)) return std::string("expected 1 to 64 of A-Z a-z 0-9 _ -");
         o.config.defaultBoard = v;
         return std::string();
       }},
      {"--allow-origin", "SQUALL_BOARD_ALLOW_ORIGIN", "ORIGIN",
       "web origin whose pages may call the API, as scheme://host[:port] (default none)",
       [](BoardOptions& o, const std::string& v) {
         if (!IsWebOrigin(v))
           return std::string("expected http:// or https:// with a host, no path");
         o.config.allowOrigin = v;
         return std::string();
       }},
  };
  return table;
}

// Matches the whole argument, so "--port=8787" is not found: a value has to be the next argument.
// Returns nullptr for an unknown flag.
const Setting* FindFlag(std::string_view flag) {
  for (const auto& s : Settings()) {
    if (s.flag == flag) return &s;
  }
  return nullptr;
}

// Port 99999 gives "--port: expected a number from 0 to 65535, got '99999'". With secret set, the
// part from the comma on is left out.
std::string Problem(std::string_view where, const std::string& expected, const std::string& got,
                    bool secret) {
  return std::string(where) + ": " + expected + (secret ? "" : ", got '" + got + "'");
}

}  // namespace

BoardOptions ParseBoardOptions(const std::vector<std::string>& args, const EnvLookup& env) {
  BoardOptions options;
  // The environment first, so that a flag given as well wins.
  for (const auto& s : Settings()) {
    // Calling an empty std::function would throw, so without a lookup every variable counts as
    // unset.
    auto value = env ? env(std::string(s.env)) : std::nullopt;
    // A variable set to nothing is treated as unset and keeps the default, whereas an empty flag
    // value does reach the setter.
    if (!value || value->empty()) continue;
    if (std::string expected = s.apply(options, *value); !expected.empty()) {
      // Names the variable rather than the flag, so the user can see where the bad value came
      // from.
      options.error = Problem(s.env, expected, *value, s.flag == "--write-code");
      return options;
    }
  }
  for (std::size_t i = 0; i < args.size() && options.error.empty(); ++i) {
    const std::string& arg = args[i];
    // Returns before the check for a store, so help can be asked for without one. It is seen only
    // where a flag is expected: in "--port --help" the second word is taken as the port and
    // refused.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    const Setting* s = FindFlag(arg);
    if (s == nullptr) {
      options.error = "unknown option '" + arg + "'";
    } else if (i + 1 >= args.size()) {
      // This test has to come before the next branch, whose ++i would otherwise step past the end
      // of args.
      options.error = arg + ": missing value";
    } else if (std::string expected = s->apply(options, args[++i]); !expected.empty()) {
      // The condition above has already advanced i, so args[i] is now the value, while arg still
      // refers to the flag.
      options.error = Problem(arg, expected, args[i], s->flag == "--write-code");
    }
  }
  // Checked last, since either source may supply the store, and only without an earlier error,
  // which would otherwise be overwritten.
  if (options.error.empty() && options.config.store.empty()) {
    options.error = "--store: required (a SQLite file path or a postgresql:// URL)";
  }
  return options;
}

std::string BoardUsage() {
  std::string out =
      "usage: squall-board --store ADDRESS [options]\n"
      "Every option can also be set by its environment variable; a flag wins.\n";
  for (const auto& s : Settings()) {
    // Two lines for each setting: "  --port N  (SQUALL_BOARD_PORT)", then its help, indented.
    out += "  " + std::string(s.flag) + " " + std::string(s.meta) + "  (" + std::string(s.env) +
           ")\n      " + std::string(s.help) + "\n";
  }
  return out;
}

}  // namespace squall
