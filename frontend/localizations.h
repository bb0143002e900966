#pragma once

#include <cstdint>
#include <string>

#include "platform/data/fields.h"
#include "platform/device/language.h"
#include "platform/scene/component.h"

namespace squall {

// A fixed text or picture of a screen in both languages: at its first frame it puts the Russian
// version on the label or image of its own object on a Russian device, the English one on any
// other.
class Localizations : public Component {
 public:
  enum enTypeContent : int32_t { TEXT = 0, SPRITE = 1 };

  static void DeclareFields(Fields<Localizations>& f);

  enTypeContent typeContent = TEXT;
  std::string rusText;
  std::string engText;
  std::string rusSprite;  // sprite names
  std::string engSprite;

  void Start() override;

 private:
  SystemLanguage sl = SystemLanguage::English;
};

}  // namespace squall
