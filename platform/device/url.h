#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace squall {

// Opening web addresses in the system's browser (or store). Only http and https addresses are
// opened; anything else is refused with a log error, so scene data can never make the device
// launch a local file or another program. With no window open (a headless run) the address is
// written to the log instead.
class DeviceUrl {
 public:
  // True when the address was handed to the system (or, headless, logged).
  static bool Open(std::string_view url);
  // http:// or https:// (either case) followed by a host, and no control characters or spaces.
  static bool IsWebAddress(std::string_view url);
  // Every address later handed to the system, oldest first (for tests and the report).
  static const std::vector<std::string>& Opened();
};

}  // namespace squall
