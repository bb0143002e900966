#include <optional>

#include <gtest/gtest.h>

#include "frontend/localization_base.h"
#include "frontend/localizations.h"
#include "frontend_scene.h"
#include "platform/device/language.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace squall {
namespace {

struct LookupCase {
  const char* name;
  SystemLanguage language;
  const char* key;
  std::optional<std::string> text;
};

const LookupCase kLookups[] = {
    {"Russian", SystemLanguage::Russian, "max", "макс"},
    {"English", SystemLanguage::English, "max", "max"},
    {"third language finds nothing", SystemLanguage::Other, "max", std::nullopt},
    {"first of two equal keys", SystemLanguage::English, "Play", "Play"},
    {"first of two equal keys, Russian", SystemLanguage::Russian, "Play", "Играть"},
    {"case counts", SystemLanguage::English, "play", "play"},
    {"case counts, no such key", SystemLanguage::English, "MAX", std::nullopt},
    {"missing key", SystemLanguage::English, "DieCount", std::nullopt},
    {"empty key", SystemLanguage::English, "", std::nullopt},
};

TEST(LocalizationBaseTest, GetTranslate) {
  FrontendScene s("Table");
  for (const LookupCase& c : kLookups) {
    SCOPED_TRACE(c.name);
    DeviceLanguage::SetOverride(c.language);
    EXPECT_EQ(LocalizationBase::GetTranslate(c.key), c.text);
  }
  DeviceLanguage::SetOverride(std::nullopt);
}

// The table stays registered after its scene is gone; a scene with its own table replaces it.
TEST(LocalizationBaseTest, OutlivesItsScene) {
  DeviceLanguage::SetOverride(SystemLanguage::English);
  FrontendScene s("Table");
  s.engine.RunFrame(1 / 60.f);
  SceneManager::LoadScene("Target");
  s.engine.RunFrame(1 / 60.f);
  ASSERT_EQ(s.loads, std::vector<std::string>{"Target"});
  EXPECT_EQ(LocalizationBase::GetTranslate("max"), "max");

  GameObject* other = GameObject::Create("Other table");
  other->AddComponent<LocalizationBase>();  // created empty: the last one created wins
  EXPECT_EQ(LocalizationBase::GetTranslate("max"), std::nullopt);
  DeviceLanguage::SetOverride(std::nullopt);
}

struct ElementCase {
  SystemLanguage language;
  const char* text;
  const char* sprite;
};

// Elements fall back to English on any language but Russian.
const ElementCase kElements[] = {
    {SystemLanguage::Russian, "Торнадо", "logo-ru"},
    {SystemLanguage::English, "Tornado", "logo-en"},
    {SystemLanguage::Other, "Tornado", "logo-en"},
};

TEST(LocalizationsTest, FirstFramePutsTheLanguageInPlace) {
  for (const ElementCase& c : kElements) {
    SCOPED_TRACE(c.text);
    DeviceLanguage::SetOverride(c.language);
    FrontendScene s("Table");
    EXPECT_EQ(s.At<Text>("Title")->text, "scene text");
    s.engine.RunFrame(1 / 60.f);
    EXPECT_EQ(s.At<Text>("Title")->text, c.text);
    EXPECT_EQ(s.At<Image>("Logo")->sprite, c.sprite);
  }
  DeviceLanguage::SetOverride(std::nullopt);
}

// The choice is made once: a later change of language leaves the element as it was, and a type
// value beyond the known two does nothing.
TEST(LocalizationsTest, ChosenOnceAndUnknownTypeIgnored) {
  DeviceLanguage::SetOverride(SystemLanguage::English);
  FrontendScene s("Table");
  s.At<Localizations>("Logo")->typeContent = static_cast<Localizations::enTypeContent>(2);
  s.engine.RunFrame(1 / 60.f);
  EXPECT_EQ(s.At<Image>("Logo")->sprite, "scene-sprite");
  DeviceLanguage::SetOverride(SystemLanguage::Russian);
  s.engine.RunFrame(1 / 60.f);
  EXPECT_EQ(s.At<Text>("Title")->text, "Tornado");
  DeviceLanguage::SetOverride(std::nullopt);
}

}  // namespace
}  // namespace squall
