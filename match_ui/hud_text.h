#pragma once

#include <string>

namespace squall {

// A run-time HUD text in the device language: the translation of `key`, or `fallback` when the
// table has none (a scene without the entry still reads sensibly).
std::string HudText(const std::string& key, const char* fallback);

// `pattern` with every "{name}" replaced by `value`.
std::string Fill(std::string pattern, const std::string& name, const std::string& value);

}  // namespace squall
