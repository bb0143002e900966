/*
 * Resolves the language afresh on each Get() call, with no caching. A set override wins; otherwise
 * the environment variables are split into entries that go through FromLocaleName, and English is
 * used when nothing there names a language. The override is the one piece of state kept between
 * calls.
 */
#include "platform/device/language.h"

#include <cstdlib>

namespace squall {

namespace {

std::optional<SystemLanguage>& Override() {
  static std::optional<SystemLanguage> value;
  return value;
}

std::optional<SystemLanguage> FromEnvironment() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    // LANGUAGE may hold a priority list "ru:en"; its first usable entry decides.
    std::string_view list(value);
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      // A language without its own enum value still ends the search: "de:ru" gives Other, while
      // "C:ru" skips "C" and gives Russian.
      if (auto language = DeviceLanguage::FromLocaleName(entry)) return language;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  return std::nullopt;
}

}  // namespace

SystemLanguage DeviceLanguage::Get() {
  if (Override()) return *Override();
  return FromEnvironment().value_or(SystemLanguage::English);
}

void DeviceLanguage::SetOverride(std::optional<SystemLanguage> language) {
  Override() = language;
}

std::optional<SystemLanguage> DeviceLanguage::FromLocaleName(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return std::nullopt;
  // With no separator, find_first_of returns npos and substr keeps the whole name, so a bare "ru"
  // works too. The comparison is case-sensitive: "RU" becomes Other.
  const std::string_view code = name.substr(0, name.find_first_of("_.@-"));
  if (code == "ru") return SystemLanguage::Russian;
  if (code == "en") return SystemLanguage::English;
  return SystemLanguage::Other;
}

// Matches whole codes, so "ru_RU" and "de" give nullopt where FromLocaleName would give a
// language.
std::optional<SystemLanguage> DeviceLanguage::FromCode(std::string_view code) {
  if (code == "ru") return SystemLanguage::Russian;
  if (code == "en") return SystemLanguage::English;
  return std::nullopt;
}

const char* DeviceLanguage::Name(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Russian:
      return "ru";
    case SystemLanguage::English:
      return "en";
    case SystemLanguage::Other:
      return "other";
  }
  return "other";
}

}  // namespace squall
