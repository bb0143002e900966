/*
 * Builds a scene of two canvases, eight captioned button rows, a draggable pad and a world label,
 * then plays one frame closure 180 times. The first 60 frames run unmeasured, and the next 120 run
 * under an allocation scope whose count must be zero. Two closing checks show that the walk
 * visited items and the drag reached the pad, so idle frames cannot pass.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_visitor.h"
#include "tests/support/allocation_counter.h"
#include "ui_fixture.h"

namespace squall {
namespace {

using testing::Box;
using testing::Fill;
using testing::UiFixture;

// Reads drags the way the joystick does.
class Stick : public Component, public PointerHandler {
 public:
  glm::vec2 deflection{0.0f};
  void OnDrag(const PointerEventData& e) override {
    glm::vec2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(GetComponent<RectTransform>(),
                                                                 e.position, nullptr, local)) {
      // Written only when the conversion succeeds, so a failed one keeps the previous deflection.
      deflection = local;
    }
  }
};

// Bumps one integer per item, so the visitor adds no allocations of its own to the measurement.
class CountingVisitor : public UiVisitor {
 public:
  int items = 0;
  void VisitTextMesh(const UiTextMeshItem&) override { ++items; }
  void VisitImage(const UiImageItem&) override { ++items; }
  void VisitText(const UiTextItem&) override { ++items; }
};

TEST(UiAllocationTest, SteadyFramesOfDrawWalkAndDragsAllocateNothing) {
  UiFixture ui;
  GameObject* hud = ui.MakeCanvas("Hud");
  GameObject* popup = ui.MakeCanvas("Popup", 3);
  for (int i = 0; i < 8; ++i) {
    Image* row = ui.MakeImage("Row", hud, Box({640, 80.0f * i + 40}, {600, 70}));
    ui.MakeText("Caption", row->gameObject(), Fill())->text =
        "a label long enough to be on the heap";
    row->gameObject()->AddComponent<Button>();
  }
  Image* pad = ui.MakeImage("Pad", popup, Box({1100, 150}, {200, 200}));
  Stick* stick = pad->gameObject()->AddComponent<Stick>();
  GameObject::Create("Name")->AddComponent<TextMesh>()->text = "Bot";

  CountingVisitor visitor;
  // The pointer starts at x = 1100 and reaches 1129 before i % 30 wraps, which stays inside the
  // pad's 1000 to 1200.
  auto frame = [&](int i) {
    // Each frame: a drag across the pad, then the draw walk, as the engine's phases would.
    Input::QueuePointer(i % 30 == 0 ? PointerEventKind::Down : PointerEventKind::Move,
                        {1100.0f + static_cast<float>(i % 30), 150.0f});
    Input::BeginFrame(1.0f / 60);
    EventSystem::Dispatch();
    VisitUi(visitor);
  };
  for (int i = 0; i < 60; ++i) frame(i);  // the event buffers reach their size

  const support::AllocationScope allocations;
  for (int i = 60; i < 180; ++i) frame(i);
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_GT(visitor.items, 0);
  // The last frame is i = 179, so the pointer ends 29 units right of the pad's centre.
  EXPECT_NE(stick->deflection, glm::vec2(0.0f));
}

}  // namespace
}  // namespace squall
