/*
 * Puts one of two prepared versions on the object's own label or image. The language is read once,
 * in Start, so a later change does not reach an object already set up.
 */
#include "frontend/localizations.h"

#include "platform/device/log.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace squall {

namespace {

void Missing(const GameObject& object, const char* what) {
  Log::Warning("Localizations on '" + object.Path() + "': no " + what + " on the object");
}

}  // namespace

void Localizations::DeclareFields(Fields<Localizations>& f) {
  f.State("sl", &Localizations::sl)
      .Setting("typeContent", &Localizations::typeContent)
      .Setting("rusText", &Localizations::rusText)
      .Setting("engText", &Localizations::engText)
      .Setting("rusSprite", &Localizations::rusSprite)
      .Setting("engSprite", &Localizations::engSprite);
}

void Localizations::Start() {
  sl = DeviceLanguage::Get();
  // Any language but Russian takes the English version, unlike LocalizationBase::GetTranslate,
  // which returns nothing there.
  const bool russian = sl == SystemLanguage::Russian;
  if (typeContent == SPRITE) {
    if (auto* image = GetComponent<Image>()) {
      image->sprite = russian ? rusSprite : engSprite;
    } else {
      // A missing target is logged with the object's path, and the object stays as it was.
      Missing(*gameObject(), "Image");
    }
  } else if (typeContent == TEXT) {
    if (auto* text = GetComponent<Text>()) {
      text->text = russian ? rusText : engText;
    } else {
      Missing(*gameObject(), "Text");
    }
  }
}

}  // namespace squall
