#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/rect_transform_utility.h"
#include "ui_fixture.h"

namespace squall {
namespace {

using testing::Box;
using testing::Fill;
using testing::Place;
using testing::RotationZ;
using testing::UiFixture;

constexpr float kTolerance = 1e-3f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << "y";
}

TEST(CanvasTest, ScaleBlendsWidthAndHeightInLogSpace) {
  struct Case {
    int width, height;
    float match;
    float expected;
  };
  const std::vector<Case> cases = {
      {1920, 1080, 0.5f, 1.0f},
      {1280, 720, 0.5f, 2.0f / 3.0f},
      {1280, 720, 0.0f, 2.0f / 3.0f},
      {720, 1280, 0.0f, 0.375f},                           // width decides
      {720, 1280, 1.0f, 1280.0f / 1080.0f},                // height decides
      {720, 1280, 0.5f, std::sqrt(0.375f * 1280 / 1080)},  // geometric mean, not arithmetic
      {3840, 1080, 0.25f, std::pow(2.0f, 0.75f)},
  };
  UiFixture ui;
  Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
    Screen::SetSize(c.width, c.height);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f);
  }
}

// Elements directly on a default canvas (1920 × 1080 reference, match 0.5), which scales by 2/3
// on both a landscape and a portrait phone screen of the same pixel count.
TEST(RectTransformTest, AnchorsAndPivotLayOutOnBothOrientations) {
  struct Case {
    const char* name;
    Place place;
    glm::vec2 landscapeLow, landscapeHigh;  // lower-left and upper-right corner, pixels
    glm::vec2 portraitLow, portraitHigh;
  };
  const float t = 1.0f / 3.0f;
  const std::vector<Case> cases = {
      {"centred box",
       Place{},
       {606 + 2 * t, 326 + 2 * t},
       {673 + t, 393 + t},
       {326 + 2 * t, 606 + 2 * t},
       {393 + t, 673 + t}},
      {"stretched over the screen", Fill(), {0, 0}, {1280, 720}, {0, 0}, {720, 1280}},
      {"top-right corner, 10 units in",
       Place{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}},
       {1140, 646 + 2 * t},
       {1273 + t, 713 + t},
       {580, 1206 + 2 * t},
       {713 + t, 1273 + t}},
      {"bottom strip, 20 units margin",
       Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 150}},
       {13 + t, 13 + t},
       {1266 + 2 * t, 113 + t},
       {13 + t, 13 + t},
       {706 + 2 * t, 113 + t}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiFixture ui;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    RectTransform* rt = ui.MakeElement("E", canvas, c.place)->GetComponent<RectTransform>();

    auto corners = rt->GetScreenCorners();
    ExpectNear(corners[0], c.landscapeLow);
    ExpectNear(corners[2], c.landscapeHigh);
    ExpectNear(corners[1], {c.landscapeLow.x, c.landscapeHigh.y});

    Screen::SetSize(720, 1280);
    corners = rt->GetScreenCorners();
    ExpectNear(corners[0], c.portraitLow);
    ExpectNear(corners[2], c.portraitHigh);
    ExpectNear(corners[3], {c.portraitHigh.x, c.portraitLow.y});
  }
}

TEST(RectTransformTest, RectIsRelativeToThePivotInCanvasUnits) {
  UiFixture ui;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();  // 1920 × 1080 units on 1280 × 720
  RectTransform* strip =
      ui.MakeElement("Strip", canvas, Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 150}})
          ->GetComponent<RectTransform>();
  EXPECT_EQ(strip->rect(), (Rect{-940, 0, 1880, 150}));
  // A child stretched over the strip with a 10-unit inset lays out inside the strip's rect.
  RectTransform* inner = ui.MakeElement("Inner", strip->gameObject(),
                                        Place{{0, 0}, {1, 1}, {0, 0}, {10, 10}, {-20, -20}})
                             ->GetComponent<RectTransform>();
  EXPECT_EQ(inner->rect(), (Rect{0, 0, 1860, 130}));
  ExpectNear(glm::vec2(inner->position()), glm::vec2(30, 30) * (2.0f / 3.0f));
  Screen::SetSize(720, 1280);  // 1080 units wide
  EXPECT_EQ(strip->rect(), (Rect{-520, 0, 1040, 150}));
}

TEST(RectTransformTest, ParentRotationAndScaleCarryToChildren) {
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");  // units are pixels
  GameObject* arm = ui.MakeElement("Arm", canvas, Box({640, 360}, {100, 100}));
  arm->transform()->SetLocalRotation(RotationZ(90));
  arm->transform()->SetLocalScale({2, 2, 1});
  // Pivot at the child's left edge, 50 units right of the arm's pivot in the arm's space.
  RectTransform* hand =
      ui.MakeElement("Hand", arm, Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {50, 0}, {40, 20}})
          ->GetComponent<RectTransform>();
  // The arm's x axis points up the screen, at twice the size.
  ExpectNear(glm::vec2(hand->position()), {640, 460});
  const auto corners = hand->GetScreenCorners();
  ExpectNear(corners[0], {660, 460});  // the child's lower-left lands to the right of its pivot
  ExpectNear(corners[2], {620, 540});
}

TEST(RectTransformTest, SetPositionPutsThePivotOnTheScreenPoint) {
  struct Case {
    const char* name;
    Place parentPlace;
    float parentDegrees;
    glm::vec3 parentScale;
    Place place;
  };
  const std::vector<Case> cases = {
      {"under a centred parent", Box({640, 360}, {400, 400}), 0, {1, 1, 1}, Place{}},
      {"pivot at the lower-right corner",
       Fill(),
       0,
       {1, 1, 1},
       Place{{0, 0}, {0, 0}, {1, 0}, {0, 0}, {300, 300}}},
      {"in a rotated parent",
       Box({500, 300}, {200, 100}),
       30,
       {1, 1, 1},
       Place{{1, 1}, {1, 1}, {0.2f, 0.7f}, {5, -8}, {60, 30}}},
      {"in a squashed parent",
       Box({500, 300}, {200, 100}),
       0,
       {2, 0.5f, 1},
       Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}}},
  };
  const std::vector<glm::vec3> targets = {
      {900, 200, 0}, {0, 0, 0}, {1280, 720, 0}, {17.5f, 611, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiFixture ui;
    GameObject* parent = ui.MakeElement("Parent", ui.MakeCanvas("Canvas"), c.parentPlace);
    parent->transform()->SetLocalRotation(RotationZ(c.parentDegrees));
    parent->transform()->SetLocalScale(c.parentScale);
    RectTransform* rt = ui.MakeElement("E", parent, c.place)->GetComponent<RectTransform>();
    for (glm::vec3 target : targets) {
      rt->SetPosition(target);
      ExpectNear(glm::vec2(rt->position()), glm::vec2(target));
    }
  }
}

TEST(RectTransformTest, SetPositionMovesAnchoredPositionInCanvasUnits) {
  UiFixture ui;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();  // 2/3 pixel per unit
  RectTransform* rt = ui.MakeElement("E", canvas, Place{})->GetComponent<RectTransform>();
  rt->SetPosition({660, 370, 5});
  ExpectNear(rt->anchoredPosition, {30, 15});
}

TEST(RectTransformUtilityTest, ScreenPointMapsIntoTheRectRelativeToItsPivot) {
  struct Case {
    const char* name;
    Place place;
    float degrees;
    glm::vec3 scale;
    glm::vec2 offsetFromPivot;  // screen pixels
    glm::vec2 expected;         // element units
  };
  const float s = 2.0f / 3.0f;  // default canvas on 1280 × 720
  const Place joystick{{0, 0}, {0, 0}, {1, 0}, {0, 0}, {300, 240}};
  const std::vector<Case> cases = {
      // The joystick: half a rect up and to the left of a lower-right pivot is the centre.
      {"joystick neutral point", joystick, 0, {1, 1, 1}, {-150 * s, 120 * s}, {-150, 120}},
      {"joystick far corner", joystick, 0, {1, 1, 1}, {-300 * s, 240 * s}, {-300, 240}},
      {"outside the rect still maps", joystick, 0, {1, 1, 1}, {50 * s, -30 * s}, {50, -30}},
      {"rotated a quarter turn", Place{}, 90, {1, 1, 1}, {0, 10 * s}, {10, 0}},
      {"scaled twice", Place{}, 0, {2, 2, 1}, {20 * s, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiFixture ui;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* e = ui.MakeElement("E", canvas, c.place);
    e->transform()->SetLocalRotation(RotationZ(c.degrees));
    e->transform()->SetLocalScale(c.scale);
    RectTransform* rt = e->GetComponent<RectTransform>();
    rt->SetPosition({900, 200, 0});
    glm::vec2 local{-1, -1};
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        rt, glm::vec2(900, 200) + c.offsetFromPivot, nullptr, local));
    ExpectNear(local, c.expected);
  }
}

TEST(RectTransformUtilityTest, DegenerateScaleCannotBeMapped) {
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  GameObject* parent = ui.MakeElement("Flat", canvas, Place{});
  RectTransform* child = ui.MakeElement("E", parent, Place{})->GetComponent<RectTransform>();
  glm::vec2 local{7, 7};
  parent->transform()->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(child, {640, 360}, nullptr, local));
  EXPECT_EQ(local, glm::vec2(7, 7));
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));
  // Moving an element whose parent is flattened leaves it where it was.
  const glm::vec2 before = child->GetComponent<RectTransform>()->anchoredPosition;
  child->SetPosition({10, 10, 0});
  EXPECT_EQ(child->anchoredPosition, before);
}

TEST(RectTransformTest, ElementOffAnyCanvasLaysOutAgainstTheScreen) {
  UiFixture ui;
  RectTransform* rt = GameObject::Create("Loose")->AddComponent<RectTransform>();
  EXPECT_EQ(rt->canvas(), nullptr);
  ExpectNear(glm::vec2(rt->position()), {640, 360});
  UiLayout layout;
  EXPECT_FALSE(RectTransform::LayoutOf(*rt->gameObject(), layout));
}

}  // namespace
}  // namespace squall
