/*
 * Looks up HUD texts by key and fills their named slots.
 */
#include "match_ui/hud_text.h"

#include "frontend/localization_base.h"

namespace squall {

std::string HudText(const std::string& key, const char* fallback) {
  std::optional<std::string> text = LocalizationBase::GetTranslate(key);
  // An empty translation counts as missing.
  return text && !text->empty() ? *text : std::string(fallback);
}

std::string Fill(std::string pattern, const std::string& name, const std::string& value) {
  const std::string token = "{" + name + "}";
  // The search resumes after the inserted value, so a value containing its own token cannot loop
  // forever.
  for (size_t at = pattern.find(token); at != std::string::npos;
       at = pattern.find(token, at + value.size())) {
    pattern.replace(at, token.size(), value);
  }
  return pattern;
}

}  // namespace squall
