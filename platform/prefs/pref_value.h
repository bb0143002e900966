#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace squall {

// One stored preference: a key holds exactly one value of one of these types.
using PrefValue = std::variant<int32_t, float, std::string>;

// Every preference by key, in byte order of the UTF-8 key (which is code-point order).
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

}  // namespace squall
