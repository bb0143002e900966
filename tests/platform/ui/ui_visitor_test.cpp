/*
 * Builds small canvases by hand, walks them with VisitUi and compares what a recording visitor
 * received. The visitor keeps one shared list for the order of calls and a separate list per item
 * kind for the contents. Between them the tests cover walk order and skipping, conversion from
 * canvas units to pixels, and how tint and fade combine into the final colour.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_visitor.h"
#include "ui_fixture.h"

namespace squall {
namespace {

using testing::Box;
using ::testing::ElementsAre;
using testing::Fill;
using testing::UiFixture;

// Keeps what it was shown, by object path.
class RecordingVisitor : public UiVisitor {
 public:
  // One list for all three kinds, since separate lists could not show how images, texts and meshes
  // interleave.
  std::vector<std::string> order;
  std::vector<UiImageItem> images;
  std::vector<UiTextItem> texts;
  std::vector<UiTextMeshItem> meshes;

  void VisitTextMesh(const UiTextMeshItem& item) override {
    order.push_back("mesh " + item.mesh->gameObject()->Path());
    meshes.push_back(item);
  }
  void VisitImage(const UiImageItem& item) override {
    order.push_back("image " + item.image->gameObject()->Path());
    images.push_back(item);
  }
  void VisitText(const UiTextItem& item) override {
    order.push_back("text " + item.label->gameObject()->Path());
    texts.push_back(item);
  }
};

TEST(VisitUiTest, WalksLabelsThenCanvasesBackToFront) {
  UiFixture ui;
  // The canvas with the higher sorting order is made first, so a walk in creation order would
  // fail.
  GameObject* top = ui.MakeCanvas("Top", 2);
  GameObject* hud = ui.MakeCanvas("Hud", 0);
  ui.MakeImage("Badge", top, Box({100, 100}, {10, 10}));
  Image* bar = ui.MakeImage("Bar", hud, Box({640, 700}, {600, 20}));
  ui.MakeText("Score", bar->gameObject(), Fill());
  // An inactive object and a disabled component are separate ways to hide an element, and both
  // must be skipped.
  ui.MakeImage("Gone", hud, Fill())->gameObject()->SetActive(false);
  ui.MakeImage("Off", hud, Fill())->SetEnabled(false);
  ui.MakeText("Clock", hud, Box({640, 600}, {100, 40}));
  GameObject* name = GameObject::Create("Label");
  name->AddComponent<TextMesh>()->text = "Bot";
  name->transform()->SetPosition({1, 2, 3});
  GameObject* hiddenName = GameObject::Create("Hidden label");
  hiddenName->AddComponent<TextMesh>();
  hiddenName->SetActive(false);

  RecordingVisitor v;
  VisitUi(v);
  // Within a canvas a parent comes before its child, and a child before the parent's next sibling:
  // Bar, Score, then Clock.
  EXPECT_THAT(v.order, ElementsAre("mesh Label", "image Hud/Bar", "text Hud/Bar/Score",
                                   "text Hud/Clock", "image Top/Badge"));
  EXPECT_EQ(v.meshes[0].worldPosition, glm::vec3(1, 2, 3));
  EXPECT_EQ(v.meshes[0].text, "Bot");
}

TEST(VisitUiTest, ItemsCarryLayoutFillTextAndCanvasScale) {
  UiFixture ui;
  Screen::SetSize(640, 360);  // half the reference: half a pixel per unit
  GameObject* canvas = ui.MakeCanvas("Canvas");
  Image* bar = ui.MakeImage("Bar", canvas, Box({640, 360}, {400, 40}));
  bar->sprite = "bar_fill";
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillOrigin = 1;
  bar->SetFillAmount(1.7f);  // kept within 0..1
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  bar->SetFillAmount(0.25f);
  Text* percent = ui.MakeText("Percent", bar->gameObject(), Fill());
  percent->text = "25%";
  percent->fontSize = 30;
  percent->alignment = TextAnchor::MiddleCenter;

  RecordingVisitor v;
  VisitUi(v);
  ASSERT_EQ(v.images.size(), 1u);
  const UiImageItem& image = v.images[0];
  // In canvas units the box spans 440 to 840 by 340 to 380; at half a pixel per unit that is 220
  // to 420 by 170 to 190. Corner 0 is the lower left and corner 2 the upper right.
  EXPECT_EQ(image.corners[0], glm::vec2(220, 170));
  EXPECT_EQ(image.corners[2], glm::vec2(420, 190));
  EXPECT_EQ(image.sprite, "bar_fill");
  EXPECT_EQ(image.fillMethod, FillMethod::Horizontal);
  EXPECT_EQ(image.fillOrigin, 1);
  EXPECT_EQ(image.fillAmount, 0.25f);
  EXPECT_EQ(image.canvasScale, 0.5f);
  ASSERT_EQ(v.texts.size(), 1u);
  EXPECT_EQ(v.texts[0].text, "25%");
  // The font size stays in canvas units, unlike the corners, so whoever draws the item has to
  // apply canvasScale to it.
  EXPECT_EQ(v.texts[0].fontSize, 30);
  EXPECT_EQ(v.texts[0].alignment, TextAnchor::MiddleCenter);
  // The label is stretched over the bar with no size delta, so its corners must equal the bar's.
  EXPECT_EQ(v.texts[0].corners, image.corners);
}

TEST(VisitUiTest, ColourCarriesButtonTintAndPanelFade) {
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  Image* panel = ui.MakeImage("Panel", canvas, Fill());
  Animator* fade = panel->gameObject()->AddComponent<Animator>();
  Image* ok = ui.MakeImage("Ok", panel->gameObject(), Box({640, 360}, {100, 50}));
  ok->color = {0.5f, 1.0f, 1.0f, 1.0f};
  Button* button = ok->gameObject()->AddComponent<Button>();
  button->interactable = false;

  fade->SetTrigger("Hide");
  // A short step leaves the fade part way through.
  ui.engine.RunFrame(0.1f);
  const float alpha = fade->alpha();
  // At an alpha of 0 or 1 the products below could not show whether the fade was applied exactly
  // once.
  ASSERT_GT(alpha, 0.0f);
  ASSERT_LT(alpha, 1.0f);

  RecordingVisitor v;
  VisitUi(v);
  ASSERT_EQ(v.images.size(), 2u);
  EXPECT_FLOAT_EQ(v.images[0].color.a, alpha);
  // The tint multiplies the image's own colour channel by channel.
  const glm::vec4 tinted = ok->color * button->disabledColor;
  EXPECT_EQ(glm::vec3(v.images[1].color), glm::vec3(tinted));
  // The fade belongs to the parent panel, yet it scales the child's alpha too, while the child's
  // red, green and blue stay as tinted.
  EXPECT_FLOAT_EQ(v.images[1].color.a, tinted.a * alpha);
}

}  // namespace
}  // namespace squall
