#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace squall {

enum class SystemLanguage { Russian, English, Other };

// The device's user-interface language: the override when one is set (--lang), otherwise the
// first usable entry of LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
class DeviceLanguage {
 public:
  static SystemLanguage Get();
  static void SetOverride(std::optional<SystemLanguage> language);
  // "ru_RU.UTF-8" -> Russian, "en_GB" -> English, "de" -> Other; "C"/"POSIX"/"" -> nullopt.
  static std::optional<SystemLanguage> FromLocaleName(std::string_view name);
  // "ru" / "en" as given on the command line.
  static std::optional<SystemLanguage> FromCode(std::string_view code);
  static const char* Name(SystemLanguage language);
};

}  // namespace squall
