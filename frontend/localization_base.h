#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

// One entry of the translation table.
struct LocElement {
  std::string key;
  std::string rusText;
  std::string engText;
  static void DeclareRecord(RecordFields<LocElement>& f) {
    f.Field("key", &LocElement::key)
        .Field("rusText", &LocElement::rusText)
        .Field("engText", &LocElement::engText);
  }
};

// The translation table for texts built at run time. The last table created is the one lookups
// use, also after its scene is gone.
class LocalizationBase : public Component {
 public:
  static void DeclareFields(Fields<LocalizationBase>& f);

  std::vector<LocElement> elements;
  // The registered table; the last one created wins.
  static inline Ref<LocalizationBase> singleton;

  // The text of the first entry whose key equals `key` exactly (case-sensitive) in the device
  // language: Russian or English. Nothing for a missing key, for a device in any other language
  // and before any table was ever created.
  static std::optional<std::string> GetTranslate(const std::string& key);

  // Registers this table, replacing the one before.
  void Awake() override;
  // Leaves the entries with the registry, so a later scene without a table still finds them.
  void OnDestroy() override;

 private:
  // The registered table's entries once the table itself is gone.
  static inline std::vector<LocElement> kept;
};

}  // namespace squall
