/*
 * Checks how pointer input finds a target and what that target hears, from hit testing up to
 * button clicks and clicks by object path. Tests queue pointer events and then run a frame, which
 * delivers them; ElementUnder answers at once, without a frame. The element hit need not be the
 * receiver: the event climbs from it to the nearest enabled handler, which then keeps that
 * pointer's press until release. Small scene structs set up the objects, and recorders or click
 * counters show what arrived.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_handler.h"
#include "ui_fixture.h"

namespace squall {
namespace {

using testing::Box;
using ::testing::ElementsAre;
using testing::Fill;
using ::testing::HasSubstr;
using testing::RotationZ;
using testing::UiFixture;

// Gives a miss a printable value of its own, so hits and misses share one expected column and a
// failure shows both paths.
std::string PathOf(const GameObject* o) {
  return o != nullptr ? o->Path() : "(nothing)";
}

// The scene most hit tests use. Canvases are created out of their sorting order, so the order
// found can only come from sortingOrder:
//   Popup (5):  Box at (200, 600)
//   Main  (0):  Back (whole screen), Panel (640, 360; 400 × 400) with Label over all of it,
//               Front (840, 360; 200 × 200) overlapping Panel's right side, Diamond turned 45°
//   Under (-1): Floor (whole screen)
struct HitScene {
  UiFixture ui;
  GameObject* popup = ui.MakeCanvas("Popup", 5);
  GameObject* main = ui.MakeCanvas("Main", 0);
  GameObject* under = ui.MakeCanvas("Under", -1);
  Image* box = ui.MakeImage("Box", popup, Box({200, 600}, {100, 100}));
  Image* back = ui.MakeImage("Back", main, Fill());
  Image* panel = ui.MakeImage("Panel", main, Box({640, 360}, {400, 400}));
  Text* label = ui.MakeText("Label", panel->gameObject(), Fill());
  Image* front = ui.MakeImage("Front", main, Box({840, 360}, {200, 200}));
  Image* diamond = ui.MakeImage("Diamond", main, Box({1100, 150}, {100, 100}));
  Image* floor = ui.MakeImage("Floor", under, Fill());
  // Turned by 45°, the square of side 100 reaches about 70.7 pixels from its centre along each
  // screen axis. (1160, 150) is 60 to the right, so it hits, though an unturned square would end
  // at 50. (1145, 195) is 45 off on both axes: 45 + 45 = 90 is more than 70.7, so it misses,
  // though an unturned square would contain it. Both points thus fail if the rotation is ignored.
  HitScene() { diamond->transform()->SetLocalRotation(RotationZ(45)); }
};

TEST(EventSystemTest, ElementUnderFollowsDrawOrderAndSkipsWhatCannotBeHit) {
  struct Case {
    const char* name;
    std::function<void(HitScene&)> change;
    glm::vec2 point;
    const char* expected;
  };
  auto none = [](HitScene&) {};
  // The point (800, 360) lies where two elements overlap: Panel and its Label span x from 440 to
  // 840, Front from 740 to 940. Front wins as the later sibling, and switching it off in either
  // way must uncover Label rather than Back. Disabling Main's canvas takes Back out too, which is
  // why the answer drops to Floor.
  const std::vector<Case> cases = {
      {"a child over its parent", none, {640, 360}, "Main/Panel/Label"},
      {"a later sibling over an earlier one", none, {800, 360}, "Main/Front"},
      {"the background where nothing else is", none, {100, 100}, "Main/Back"},
      {"a higher sorting order over a lower one", none, {200, 600}, "Popup/Box"},
      {"a turned element inside its own outline", none, {1160, 150}, "Main/Diamond"},
      {"a turned element's bounding-box corner misses", none, {1145, 195}, "Main/Back"},
      {"not a raycast target",
       [](HitScene& s) { s.label->raycastTarget = false; },
       {640, 360},
       "Main/Panel"},
      {"an inactive object",
       [](HitScene& s) { s.front->gameObject()->SetActive(false); },
       {800, 360},
       "Main/Panel/Label"},
      {"a disabled graphic",
       [](HitScene& s) { s.front->SetEnabled(false); },
       {800, 360},
       "Main/Panel/Label"},
      {"an inactive parent hides its children",
       [](HitScene& s) { s.panel->gameObject()->SetActive(false); },
       {640, 360},
       "Main/Back"},
      {"a disabled canvas",
       [](HitScene& s) { s.main->GetComponent<Canvas>()->SetEnabled(false); },
       {640, 360},
       "Under/Floor"},
      {"sorting order changed after enabling",
       [](HitScene& s) { s.under->GetComponent<Canvas>()->sortingOrder = 1; },
       {640, 360},
       "Under/Floor"},
      {"off every element",
       [](HitScene& s) { s.floor->raycastTarget = false; },
       {2000, 2000},
       "(nothing)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case keeps one change from leaking into the next.
    HitScene scene;
    c.change(scene);
    EXPECT_EQ(PathOf(EventSystem::ElementUnder(c.point)), c.expected);
  }
}

// Writes down every pointer event it gets, with the data a handler relies on.
class PointerRecorder : public Component, public PointerHandler {
 public:
  std::vector<std::string> log;
  std::vector<PointerEventData> data;
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

 private:
  // Both vectors grow together, so data[i] is the event named by log[i]. The data is copied, as
  // the reference is good only during the callback.
  void Note(const char* what, const PointerEventData& e) {
    log.push_back(what);
    data.push_back(e);
  }
};

// Pad (a handler with an image) holds a Knob image; Other is a separate image beside it.
struct PadScene {
  // Knob is placed from Pad's lower-left corner at (200, 200), so its centre is at (300, 300) on
  // screen and it covers 275 to 325 on both axes. A point such as (220, 220) is therefore on Pad
  // but off Knob.
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  Image* pad = ui.MakeImage("Pad", canvas, Box({300, 300}, {200, 200}));
  Image* knob = ui.MakeImage("Knob", pad->gameObject(), Box({100, 100}, {50, 50}));
  Image* other = ui.MakeImage("Other", canvas, Box({900, 300}, {200, 200}));
  PointerRecorder* recorder = pad->gameObject()->AddComponent<PointerRecorder>();

  // Queues the event and no more; nothing reaches a handler until the test runs a frame. The id
  // tells pointers apart.
  void Send(PointerEventKind kind, glm::vec2 at, int id = 0) { Input::QueuePointer(kind, at, id); }
};

TEST(EventSystemTest, PressDragAndReleaseGoToTheHandlerThatTookTheDown) {
  PadScene s;
  s.Send(PointerEventKind::Down, {300, 300});  // on the knob: the pad above it handles it
  s.ui.Frame();
  s.Send(PointerEventKind::Move, {320, 310});
  // Two moves in one frame must arrive as two drags, not be merged into the last one.
  s.Send(PointerEventKind::Move, {900, 300});  // over Other: still the pad's drag
  s.ui.Frame();
  s.Send(PointerEventKind::Up, {900, 300});
  s.ui.Frame();
  EXPECT_THAT(s.recorder->log, ElementsAre("down", "drag", "drag", "up"));

  const PointerEventData& down = s.recorder->data[0];
  EXPECT_EQ(down.pointerPress, s.pad->gameObject());
  EXPECT_EQ(down.raycastObject, s.knob->gameObject());
  EXPECT_EQ(down.pressEventCamera, nullptr);
  // Index 2 is the second drag. Its delta counts from the previous move, (900, 300) - (320, 310) =
  // (580, -10), while pressPosition still holds the point of the down. raycastObject follows the
  // pointer to Other even though the pad keeps receiving the drag.
  const PointerEventData& drag = s.recorder->data[2];
  EXPECT_EQ(drag.position, glm::vec2(900, 300));
  EXPECT_EQ(drag.pressPosition, glm::vec2(300, 300));
  EXPECT_EQ(drag.delta, glm::vec2(580, -10));
  EXPECT_EQ(drag.raycastObject, s.other->gameObject());
}

TEST(EventSystemTest, ClickOnlyWhenReleasedOverTheSameHandler) {
  struct Case {
    const char* name;
    glm::vec2 down, up;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"released where pressed", {300, 300}, {300, 300}, {"down", "up", "click"}},
      {"pressed on the knob, released on the pad", {300, 300}, {220, 220}, {"down", "up", "click"}},
      {"released over another element", {300, 300}, {900, 300}, {"down", "up"}},
      {"released over nothing", {300, 300}, {600, 600}, {"down", "up"}},
      {"pressed elsewhere, released on the pad", {900, 300}, {300, 300}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadScene s;
    s.Send(PointerEventKind::Down, c.down);
    s.Send(PointerEventKind::Move, c.up);
    s.Send(PointerEventKind::Up, c.up);
    s.ui.Frame();
    std::vector<std::string> seen;
    // Drags are left out because the Move is sent in each case, even where it goes nowhere. What
    // remains is compared as a whole, so the order counts too: the click comes after the up.
    for (const std::string& e : s.recorder->log) {
      if (e != "drag") seen.push_back(e);
    }
    EXPECT_EQ(seen, c.expected);
  }
}

// Pointer 0 is still held on the pad when pointer 1 is released over Other. The pad must therefore
// see no up, and Other must get its click although another press is open.
TEST(EventSystemTest, PointersAreTrackedApart) {
  PadScene s;
  PointerRecorder* second = s.other->gameObject()->AddComponent<PointerRecorder>();
  s.Send(PointerEventKind::Down, {300, 300}, 0);
  s.Send(PointerEventKind::Down, {900, 300}, 1);
  s.Send(PointerEventKind::Move, {310, 300}, 0);
  s.Send(PointerEventKind::Up, {900, 300}, 1);
  s.ui.Frame();
  EXPECT_THAT(s.recorder->log, ElementsAre("down", "drag"));
  EXPECT_THAT(second->log, ElementsAre("down", "up", "click"));
}

TEST(EventSystemTest, ADisabledHandlerPassesEventsToTheNextOneUp) {
  PadScene s;
  // The canvas object is the parent of Pad, so this recorder is next in line once the pad's own is
  // disabled. Knob, the element actually hit, has no handler at all.
  PointerRecorder* outer = s.canvas->AddComponent<PointerRecorder>();
  s.recorder->SetEnabled(false);
  s.ui.Tap({300, 300});
  EXPECT_TRUE(s.recorder->log.empty());
  EXPECT_THAT(outer->log, ElementsAre("down", "up", "click"));
}

struct ButtonScene {
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  Image* image = ui.MakeImage("Ok", canvas, Box({640, 360}, {200, 80}));
  Button* button = image->gameObject()->AddComponent<Button>();
  int clicks = 0;
  ButtonScene() {
    // A colour other than white, so that multiplying by the tint gives a different result from
    // replacing the colour with it.
    image->color = {1.0f, 0.5f, 0.5f, 1.0f};
    button->onClick.AddListener([this] { ++clicks; });
  }
};

TEST(ButtonTest, ClicksRunOnlyWhileInteractable) {
  ButtonScene s;
  s.ui.Tap({640, 360});
  EXPECT_EQ(s.clicks, 1);
  s.button->interactable = false;
  s.ui.Tap({640, 360});
  EXPECT_EQ(s.clicks, 1);
  // The first switch is restored before the second is thrown, so each is shown to block clicks by
  // itself.
  s.button->interactable = true;
  s.button->SetEnabled(false);
  s.ui.Tap({640, 360});
  EXPECT_EQ(s.clicks, 1);
  s.button->SetEnabled(true);
  // Away from the centre but still inside the 200 × 80 image, which spans 540 to 740 by 320 to
  // 400.
  s.ui.Tap({700, 380});
  EXPECT_EQ(s.clicks, 2);
}

TEST(ButtonTest, TargetGraphicIsTintedByState) {
  ButtonScene s;
  s.ui.Frame();
  // The scene never sets a target graphic: the button must have taken the image on its own object.
  // The colour checks below depend on that, hence the ASSERT.
  ASSERT_EQ(s.button->targetGraphic(), s.image);
  const glm::vec4 base = s.image->color;
  EXPECT_EQ(s.image->drawColor(), base * s.button->normalColor);

  Input::QueuePointer(PointerEventKind::Down, {640, 360});
  s.ui.Frame();
  EXPECT_TRUE(s.button->pressed());
  EXPECT_EQ(s.image->drawColor(), base * s.button->pressedColor);
  Input::QueuePointer(PointerEventKind::Up, {640, 360});
  s.ui.Frame();
  EXPECT_EQ(s.image->drawColor(), base * s.button->normalColor);

  // No frame runs between this change and the check, so the tint has to follow the flag at once.
  s.button->interactable = false;
  EXPECT_EQ(s.image->drawColor(), base * s.button->disabledColor);
  // If these colours were equal, the disabled check above could pass with the wrong state's tint.
  EXPECT_NE(s.button->disabledColor, s.button->pressedColor);
  EXPECT_NE(s.button->disabledColor, s.button->normalColor);

  // A graphic no button points at any more draws in its own colour.
  Image* other = s.ui.MakeImage("Other", s.canvas, Box({100, 100}, {10, 10}));
  s.button->SetTargetGraphic(other);
  EXPECT_EQ(s.image->drawColor(), base);
  EXPECT_EQ(other->drawColor(), other->color * s.button->disabledColor);
}

// A menu for ClickPath: a working button, and each way a click can't happen.
struct MenuScene {
  UiFixture ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  Button* start = AddButton("Start", canvas, {640, 500});
  Button* locked = AddButton("Locked", canvas, {640, 400});
  GameObject* hidden = ui.MakeElement("Hidden", canvas, testing::Fill());
  Button* inHidden = AddButton("Inner", hidden, {640, 300});
  Button* covered = AddButton("Covered", canvas, {640, 200});
  // Made after Covered, so it draws on top, and at 300 × 100 it hides the 160 × 60 button
  // completely.
  Image* cover = ui.MakeImage("Cover", canvas, Box({640, 200}, {300, 100}));
  Button* offscreen = AddButton("Away", canvas, {1500, 200});
  Button* glassless = AddButton("Glassless", canvas, {200, 600});
  Image* picture = ui.MakeImage("Picture", canvas, Box({1000, 600}, {100, 100}));
  int startClicks = 0;

  MenuScene() {
    locked->interactable = false;
    hidden->SetActive(false);
    // The button's image lets the pointer through, but its caption still takes it, so the button
    // stays clickable by way of its child.
    glassless->targetGraphic()->raycastTarget = false;
    start->onClick.AddListener([this] { ++startClicks; });
  }
  // The caption fills the image, so a pointer at the button's centre meets the text first and has
  // to climb one level to reach the button. It runs while the members are being initialised, so it
  // may use ui but nothing declared after the member being set.
  Button* AddButton(const std::string& name, GameObject* parent, glm::vec2 at) {
    Image* image = ui.MakeImage(name, parent, Box(at, {160, 60}));
    ui.MakeText("Caption", image->gameObject(), Fill());
    return image->gameObject()->AddComponent<Button>();
  }
};

TEST(EventSystemTest, ClickPathSaysWhyAClickCannotHappen) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Canvas/Nope", "click Canvas/Nope: no object at that path"},
      {"Canvas/Hidden/Inner",
       "click Canvas/Hidden/Inner: it is inactive (Canvas/Hidden is switched off)"},
      {"Canvas/Hidden", "click Canvas/Hidden: it is inactive"},
      {"Canvas/Locked", "click Canvas/Locked: it is not interactable"},
      {"Canvas/Locked/Caption", "it is not interactable (Canvas/Locked)"},
      {"Canvas/Picture", "nothing on it or above it takes clicks"},
      {"Canvas/Covered", "click Canvas/Covered: covered by Canvas/Cover at (640.0, 200.0)"},
      {"Canvas/Away", "its centre (1500.0, 200.0) is off the screen"},
      {"Canvas/Glassless/Caption", ""},  // the caption takes the pointer for its button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MenuScene s;
    std::string error;
    const bool ok = EventSystem::ClickPath(c.path, error);
    // An empty expected text means that the click should succeed. HasSubstr("") matches any
    // string, so for that case this line is the real check.
    EXPECT_EQ(ok, std::string(c.expected).empty());
    EXPECT_THAT(error, HasSubstr(c.expected));
  }
}

TEST(EventSystemTest, ClickPathWithNoRaycastTargetThereFails) {
  MenuScene s;
  // Glassless already has its image switched off as a target; with the caption off too, no graphic
  // is left to take the pointer. The error differs from the covered case because no other element
  // is there to name.
  s.glassless->gameObject()->GetComponentInChildren<Text>()->raycastTarget = false;
  std::string error;
  EXPECT_FALSE(EventSystem::ClickPath("Canvas/Glassless", error));
  EXPECT_THAT(error, HasSubstr("nothing takes the pointer at its centre (200.0, 600.0)"));
}

TEST(EventSystemTest, ClickPathClicksInTheNextFrame) {
  MenuScene s;
  std::string error;
  ASSERT_TRUE(EventSystem::ClickPath("Canvas/Start/Caption", error)) << error;
  // Success means that the click was accepted, not that it has run: the listener is still waiting
  // for a frame. The second frame further down checks that the click isn't repeated.
  EXPECT_EQ(s.startClicks, 0);
  s.ui.Frame();
  EXPECT_EQ(s.startClicks, 1);
  s.ui.Frame();
  EXPECT_EQ(s.startClicks, 1);
}

TEST(EventSystemTest, PressOfADestroyedHandlerEndsQuietly) {
  PadScene s;
  Input::QueuePointer(PointerEventKind::Down, {300, 300});
  s.ui.Frame();
  // The pointer is still down here, so its press outlives the pad. The frame that follows lets the
  // destruction happen before the move and up arrive. Neither s.pad nor s.recorder may be read
  // from here on, as both belong to the destroyed object.
  Destroy(s.pad->gameObject());
  s.ui.Frame();
  Input::QueuePointer(PointerEventKind::Move, {310, 300});
  Input::QueuePointer(PointerEventKind::Up, {310, 300});
  s.ui.Frame();  // nothing to deliver to, and nothing breaks
  EXPECT_EQ(EventSystem::ElementUnder({300, 300}), nullptr);
}

}  // namespace
}  // namespace squall
