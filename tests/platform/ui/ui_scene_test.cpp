/*
 * Loads widgets from JSON text through the scene loader and checks them in three ways: directly on
 * the components, through the object report, and by clicking and typing. The menu helper parses
 * the text, hands the scene to the fixture's engine and runs one frame before a test looks at
 * anything. The last test feeds the loader a broken reference and expects an error instead of a
 * scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data/report.h"
#include "platform/data/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "ui_fixture.h"

namespace squall {
namespace {

using ::testing::HasSubstr;
using testing::UiFixture;

// A menu as a scene file writes it: a canvas with a name field and a start button.
const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                     "matchWidthOrHeight": 0}],
   "children": [
     {"name": "Name", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
         "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [400, 60]},
        {"type": "Image", "sprite": "field"},
        {"type": "InputField", "characterLimit": 12, "text": "Player",
         "textComponent": "./Text", "placeholder": "./Placeholder"}],
      "children": [
        {"name": "Text", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "fontSize": 28, "alignment": 4}]},
        {"name": "Placeholder", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "Your name"}]}]},
     {"name": "Start", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [300, 90]},
        {"type": "Image", "fillAmount": 1.5, "color": [0.2, 0.8, 0.2]},
        {"type": "Button", "interactable": false}]}]}]})";

// The fixture is a member so that the component types are registered before Load parses text that
// names them.
struct MenuFromFile {
  UiFixture ui;
  GameObject* Load() {
    SceneLoader loader(".");
    SceneLoadResult result = loader.LoadJson(nlohmann::json::parse(kMenu), "Menu", "menu.json");
    EXPECT_EQ(result.error, "");
    // A failed load has already been recorded by the check above; the null makes the caller's
    // ASSERT stop the test.
    if (!result.scene) return nullptr;
    ui.engine.SwitchTo(std::move(result.scene));
    ui.Frame();
    return ui.engine.scene().FindPath("Canvas");
  }
};

TEST(UiSceneTest, WidgetsLoadFromASceneFileAndShowInTheReport) {
  MenuFromFile m;
  ASSERT_NE(m.Load(), nullptr);
  Scene& scene = m.ui.engine.scene();
  auto* field = scene.FindPath("Canvas/Name")->GetComponent<InputField>();
  EXPECT_EQ(field->text(), "Player");
  EXPECT_EQ(scene.FindPath("Canvas/Name/Text")->GetComponent<Text>()->text, "Player");
  // The placeholder is off because the field already holds text.
  EXPECT_FALSE(scene.FindPath("Canvas/Name/Placeholder")->GetComponent<Text>()->enabled());

  const nlohmann::json start = ReportObject(*scene.FindPath("Canvas/Start"));
  // The report puts one component ahead of those in the file, so the file's index 0 is read at
  // index 1 here.
  const nlohmann::json& rect = start["components"][1]["fields"];
  // The file gives no anchors or pivot, so the defaults centre the button: half of 300 by 90 gives
  // -150 and -45, and 100 below the canvas centre (640, 360) gives (640, 260).
  EXPECT_EQ(rect["rect"], nlohmann::json::parse("[-150, -45, 300, 90]"));
  EXPECT_EQ(rect["position"], nlohmann::json::parse("[640, 260, 0]"));
  const nlohmann::json& image = start["components"][2]["fields"];
  // The file says 1.5, which loading limits to 1.
  EXPECT_EQ(image["fillAmount"], 1.0);
  const nlohmann::json& button = start["components"][3]["fields"];
  EXPECT_EQ(button["interactable"], false);
  // The file names no target graphic; the button reports its own object.
  EXPECT_EQ(button["targetGraphic"], "Canvas/Start");
  EXPECT_EQ(button["tint"], nlohmann::json::parse("[0.78, 0.78, 0.78, 0.5]"));

  const nlohmann::json name = ReportObject(*scene.FindPath("Canvas/Name"));
  EXPECT_EQ(name["components"][3]["fields"]["isFocused"], false);
  EXPECT_EQ(name["components"][3]["fields"]["textComponent"], "Canvas/Name/Text");
}

TEST(UiSceneTest, LoadedFieldTakesAClickAndTyping) {
  MenuFromFile m;
  ASSERT_NE(m.Load(), nullptr);
  std::string error;
  // The click is aimed at the child label, yet it must focus the input field on the parent for the
  // typing below to arrive.
  ASSERT_TRUE(EventSystem::ClickPath("Canvas/Name/Text", error)) << error;
  m.ui.Frame();
  Input::QueueText("Ёжик-Ураган-Смерч");
  m.ui.Frame();
  // The limit of 12 counts characters, not UTF-8 bytes: "Player" takes 6, which leaves room for
  // the 6 of "Ёжик-У", although those take 11 bytes.
  EXPECT_EQ(m.ui.engine.scene().FindPath("Canvas/Name")->GetComponent<InputField>()->text(),
            "PlayerЁжик-У");
  EXPECT_FALSE(EventSystem::ClickPath("Canvas/Start", error));
  EXPECT_THAT(error, HasSubstr("not interactable"));
}

TEST(UiSceneTest, BadWidgetReferenceNamesThePlace) {
  UiFixture ui;
  SceneLoader loader(".");
  const auto doc = nlohmann::json::parse(R"({"objects": [{"name": "B", "components": [
      {"type": "Button", "targetGraphic": "./Missing"}]}]})");
  SceneLoadResult result = loader.LoadJson(doc, "Bad", "bad.json");
  EXPECT_EQ(result.scene, nullptr);
  // The error gives the JSON pointer of the bad field as well as the reference text.
  EXPECT_THAT(result.error, HasSubstr("/objects/0/components/0/targetGraphic"));
  EXPECT_THAT(result.error, HasSubstr("./Missing"));
}

}  // namespace
}  // namespace squall
