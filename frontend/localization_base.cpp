/*
 * Finds run-time texts in a table that outlives its component: the registered component's entries
 * serve while it exists, then a static copy does.
 */
#include "frontend/localization_base.h"

#include "platform/device/language.h"

namespace squall {

void LocalizationBase::DeclareFields(Fields<LocalizationBase>& f) {
  f.Setting("elements", &LocalizationBase::elements);
}

void LocalizationBase::Awake() {
  singleton = this;
  kept = elements;
}

void LocalizationBase::OnDestroy() {
  // Only the registered table refreshes the copy; an older one destroyed after its successor awoke
  // would otherwise overwrite the newer entries.
  if (singleton.get() == this) kept = elements;
}

std::optional<std::string> LocalizationBase::GetTranslate(const std::string& key) {
  const std::vector<LocElement>& table = singleton ? singleton->elements : kept;
  for (const LocElement& element : table) {
    if (element.key != key) continue;
    // Asked at every match: the language can change between two entries of the same key.
    const SystemLanguage language = DeviceLanguage::Get();
    if (language == SystemLanguage::Russian) return element.rusText;
    if (language == SystemLanguage::English) return element.engText;
  }
  return std::nullopt;
}

}  // namespace squall
