/*
 * Checks where UI elements land on screen: canvas scaling, anchors and pivots, inherited rotation
 * and scale, and the way back from a screen point to an element's own units. Tests build small
 * trees through UiFixture, then compare corners, rects and positions with values worked out by
 * hand. Canvas units and pixels differ by the canvas scale, 2/3 for a default canvas at the sizes
 * used, so expected values often come in thirds. Layout is read straight after a change, with no
 * frame in between, so queries must follow changes at once.
 */
#include <cmath>
#include <functional>
#include <string>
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

// Compares each axis separately and labels it, so a failure tells which one is off. The tolerance
// absorbs the float rounding of thirds and rotations.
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
  // The expected scale is (width / 1920)^(1 - match) × (height / 1080)^match. For 720 × 1280 at
  // 0.5 the ratios 0.375 and 1.185 give √0.444 = 0.667, where a plain average would give 0.78. For
  // 3840 × 1080 at 0.25 it is 2^0.75 × 1, about 1.68.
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
  // One canvas serves all the cases, so its scale factor must follow each new screen size and
  // match value.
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
  // A third of a pixel. In the corner case, for example, 10 units are 6 2/3 pixels, so the right
  // edge is 1280 - 6 2/3 = 1273 1/3; the width of 200 units is 133 1/3 pixels, which puts the left
  // edge at 1140.
  const float t = 1.0f / 3.0f;
  // Where the anchors are apart, the size is added to the span between them. The strip's -40 makes
  // it 40 units narrower than the screen, which leaves 20 units, or 13 1/3 pixels, on each side.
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

    // Corners run from the lower left by way of the upper left and upper right to the lower right.
    // Indexes 0 and 2 fix the box; 1 and 3 are each checked once, to pin down the order.
    auto corners = rt->GetScreenCorners();
    ExpectNear(corners[0], c.landscapeLow);
    ExpectNear(corners[2], c.landscapeHigh);
    ExpectNear(corners[1], {c.landscapeLow.x, c.landscapeHigh.y});

    // The same element is asked again after the screen turns, so a layout kept from the landscape
    // query must not be reused.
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
  // The width is 1920 - 40 = 1880 units. With the pivot halfway along the bottom edge, the rect
  // starts at -1880 / 2 = -940 in x and at 0 in y.
  EXPECT_EQ(strip->rect(), (Rect{-940, 0, 1880, 150}));
  // A child stretched over the strip with a 10-unit inset lays out inside the strip's rect.
  RectTransform* inner = ui.MakeElement("Inner", strip->gameObject(),
                                        Place{{0, 0}, {1, 1}, {0, 0}, {10, 10}, {-20, -20}})
                             ->GetComponent<RectTransform>();
  // 1880 - 20 by 150 - 20, measured from a pivot at the lower-left corner. On the canvas that
  // corner is 20 + 10 = 30 units in on both axes, which makes 20 pixels.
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
  // In the arm's space the lower-left corner is at (50, -10). Doubled it is (100, -20), and a
  // quarter turn maps (x, y) to (-y, x), giving (20, 100) from the arm's pivot, so (660, 460). The
  // upper-right corner (90, 10) becomes (-20, 180) in the same way.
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
  // Each case adds something that SetPosition has to undo on the way from the screen to the
  // anchored position: a pivot off centre, a turned parent, or a parent scaled unevenly around a
  // stretched element.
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
    // One element is moved to each target in turn, so the result must not depend on where the
    // previous move left it.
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
  // The element starts at the screen centre (640, 360), so this is a move of 20 and 10 pixels.
  // Divided by 2/3 that makes 30 and 15 units.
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
  // Offsets are in pixels, so an unturned, unscaled element gets them back divided by s. After a
  // quarter turn the element's x axis points up the screen, so 10 units upwards read as (10, 0).
  // At twice the size, 20 canvas units are 10 of the element's own.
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
    // Puts the pivot at a known screen point, so that adding the case's offset gives the point to
    // map.
    rt->SetPosition({900, 200, 0});
    // No case expects this value, so a call that returns true without writing a result is caught.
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
  // The child's own scale stays 1. A zero scale on x in its parent is enough, because it squeezes
  // different points onto one and the mapping can no longer be reversed.
  parent->transform()->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(child, {640, 360}, nullptr, local));
  // A failed call must leave the caller's value alone.
  EXPECT_EQ(local, glm::vec2(7, 7));
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));
  // Moving an element whose parent is flattened leaves it where it was.
  const glm::vec2 before = child->GetComponent<RectTransform>()->anchoredPosition;
  // Solving for the anchored position would need the same impossible inverse, so the stored value
  // must stay exactly as it was.
  child->SetPosition({10, 10, 0});
  EXPECT_EQ(child->anchoredPosition, before);
}

// Without a canvas the screen itself serves as the parent rect, so a new element is centred on it
// at (640, 360). LayoutOf still reports false, so callers can tell this from a real canvas layout.
TEST(RectTransformTest, ElementOffAnyCanvasLaysOutAgainstTheScreen) {
  UiFixture ui;
  RectTransform* rt = GameObject::Create("Loose")->AddComponent<RectTransform>();
  EXPECT_EQ(rt->canvas(), nullptr);
  ExpectNear(glm::vec2(rt->position()), {640, 360});
  UiLayout layout;
  EXPECT_FALSE(RectTransform::LayoutOf(*rt->gameObject(), layout));
}

// Layouts are kept between queries and worked out again only when something they follow changed:
// after any such change the kept element lays out exactly like a twin that was never asked
// before.
TEST(RectTransformTest, AKeptLayoutFollowsEveryChangeOfWhatItLaysOutIn) {
  struct Tree {
    Canvas* canvas;
    RectTransform* panel;
    GameObject* plain;  // no RectTransform: passes the panel's rect through
    RectTransform* element;
    RectTransform* other;  // a second panel to move the element to
  };
  UiFixture ui;
  // Builds the same tree under a given name prefix. Kept and Twin get identical numbers and differ
  // only in names, which is why their results can be compared with each other.
  auto build = [&ui](const std::string& name) {
    GameObject* root = ui.MakeCanvas(name);
    Tree t{root->GetComponent<Canvas>(), nullptr, nullptr, nullptr, nullptr};
    t.panel = ui.MakeElement(name + "Panel", root,
                             Place{{0.1f, 0.2f}, {0.9f, 0.8f}, {0.5f, 0.5f}, {15, -5}, {-20, 0}})
                  ->GetComponent<RectTransform>();
    t.plain = GameObject::Create(name + "Plain");
    t.plain->transform()->SetParent(t.panel->transform(), false);
    t.element = ui.MakeElement(name + "Element", t.plain, Box({40, 30}, {60, 20}))
                    ->GetComponent<RectTransform>();
    t.other = ui.MakeElement(name + "Other", root, Box({300, 200}, {100, 100}))
                  ->GetComponent<RectTransform>();
    return t;
  };
  struct Case {
    const char* name;
    std::function<void(Tree&)> change;
  };
  const std::vector<Case> cases = {
      {"own position", [](Tree& t) { t.element->anchoredPosition += glm::vec2(7, 3); }},
      {"own size",
       [](Tree& t) {
         t.element->sizeDelta = {90, 45};
       }},
      {"own anchors",
       [](Tree& t) {
         t.element->anchorMax = {1, 1};
       }},
      {"own pivot",
       [](Tree& t) {
         t.element->pivot = {0, 1};
       }},
      {"own rotation", [](Tree& t) { t.element->transform()->SetLocalRotation(RotationZ(30)); }},
      {"own scale",
       [](Tree& t) {
         t.element->transform()->SetLocalScale({2, 0.5f, 1});
       }},
      {"panel moved",
       [](Tree& t) {
         // The element itself isn't touched here. Its layout must still change, as it depends on
         // the whole chain of parents.
         t.panel->SetPosition({500, 300, 0});
       }},
      {"panel turned", [](Tree& t) { t.panel->transform()->SetLocalRotation(RotationZ(-45)); }},
      {"canvas reference",
       [](Tree& t) {
         t.canvas->referenceResolution = {640, 360};
       }},
      {"canvas match",
       [](Tree& t) {
         // On 1280 × 720 this makes the width ratio 1.28 and the height ratio 0.72, so match 1
         // gives a scale of 0.72. With equal ratios the match value would make no difference.
         t.canvas->referenceResolution = {1000, 1000};
         t.canvas->matchWidthOrHeight = 1.0f;
       }},
      {"screen size", [](Tree&) { Screen::SetSize(720, 1280); }},
      {"banner strip", [](Tree&) { Screen::SetReservedEdges(90, 30); }},
      {"moved to another panel",
       [](Tree& t) { t.element->transform()->SetParent(t.other->transform(), false); }},
      {"plain object given a rect",
       [](Tree& t) {
         // The element now lays out in this 10 × 10 rect instead of the panel's.
         t.plain->AddComponent<RectTransform>()->sizeDelta = {10, 10};
       }},
      {"plain object made a canvas", [](Tree& t) { t.plain->AddComponent<Canvas>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree kept = build("Kept");
    Tree twin = build("Twin");
    // This query is what makes the first tree keep a layout. The twin must not be asked before its
    // change, or it would be no fresh reference.
    const auto before = kept.element->GetScreenCorners();
    // Both trees get the change. The cases that alter the screen ignore the tree and set fixed
    // values, so running them twice does no harm.
    c.change(kept);
    c.change(twin);
    const auto corners = twin.element->GetScreenCorners();
    // Guards against an empty case: if the change had no effect, a stale layout would match the
    // twin as well.
    EXPECT_NE(corners, before) << "the change moved nothing";
    // Compared without a tolerance, since the same steps on the same numbers should give the same
    // floats.
    EXPECT_EQ(kept.element->GetScreenCorners(), corners);
    EXPECT_EQ(kept.element->rect(), twin.element->rect());
    EXPECT_EQ(kept.element->position(), twin.element->position());
    // The fixture and its screen are shared by all the cases, so a changed size or strip would
    // carry over into the next one.
    Screen::SetSize(1280, 720);
    Screen::SetReservedEdges(0, 0);
  }
}

}  // namespace
}  // namespace squall
