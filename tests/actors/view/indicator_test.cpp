#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "actors/indicator.h"
#include "actors/view_components.h"
#include "platform/device/screen.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace squall {
namespace {

constexpr float kW = 1280.0f;
constexpr float kH = 640.0f;

// A 90° camera at the origin looking along +z on a 2:1 screen: a point (x, y, z) in front of it
// lands at screen ((x / 2z + 1) / 2 × W, (y / z + 1) / 2 × H) with no rounding, so the border
// cases land exactly on the border. The tracked tornado carries the Indicator; marker and arrow
// are overlay images of a canvas.
struct IndicatorScene {
  Engine engine;
  GameObject* camera = GameObject::Create("Main Camera");
  GameObject* canvas = GameObject::Create("Canvas");
  Image* marker = Overlay("Marker");
  Image* arrow = Overlay("Arrow");
  GameObject* tornado = GameObject::Create("Bot");
  Indicator* indicator = nullptr;

  IndicatorScene() {
    Screen::SetSize(static_cast<int>(kW), static_cast<int>(kH));
    RegisterViewComponents();
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>()->fieldOfView = 90.0f;
    canvas->AddComponent<Canvas>();
    indicator = tornado->AddComponent<Indicator>();
    indicator->OnScreenSprite = marker;
    indicator->OffScreenSprite = arrow;
  }
  Image* Overlay(const char* name) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(canvas->transform(), false);
    o->AddComponent<RectTransform>()->sizeDelta = {40, 40};
    return o->AddComponent<Image>();
  }
  glm::vec3 At(const Image* image) const { return image->rectTransform()->position(); }
  float ArrowAngle() const { return glm::degrees(glm::roll(arrow->transform()->rotation())); }
};

void ExpectAt(glm::vec3 actual, glm::vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2f);
  EXPECT_NEAR(actual.y, expected.y, 1e-2f);
}

TEST(IndicatorTest, CameraProjectsWithoutRounding) {
  IndicatorScene s;
  EXPECT_EQ(Camera::main()->WorldToScreenPoint({-20, 0, 10}), glm::vec3(0, kH / 2, 10));
  EXPECT_EQ(Camera::main()->WorldToScreenPoint({20, 10, 10}), glm::vec3(kW, kH, 10));
}

struct OffscreenCase {
  const char* name;
  glm::vec3 world;
  glm::vec2 arrowAt;
  float angle;  // degrees about z; +x of the arrow points at the tornado
};

const OffscreenCase kOffscreen[] = {
    {"right of the screen", {40, 0, 10}, {kW - 10, kH / 2}, 0.0f},
    {"left of the screen", {-40, 0, 10}, {10, kH / 2}, 180.0f},
    {"above", {0, 20, 10}, {kW / 2, kH - 10}, 90.0f},
    {"below: the bottom margin is 160", {0, -20, 10}, {kW / 2, 160}, -90.0f},
    {"below and right", {40, -20, 10}, {kW - 10, 160}, -26.5651f},
    // Behind the camera the edge tests use the mirrored point (640, -320) → right, below; x
    // needs no clamping and keeps the projected -640.
    {"behind, right", {40, 0, -10}, {-640, 160}, 0.0f},
    {"behind, straight", {0, 1e-3f, -10}, {10, 160}, 90.0f},
    {"on the left border", {-20, 0, 10}, {0, kH / 2}, 180.0f},
    {"on the right border", {20, 0, 10}, {kW, kH / 2}, 0.0f},
    {"on the top border", {0, 10, 10}, {kW / 2, kH}, 90.0f},
};

TEST(IndicatorTest, ArrowOnTheEdgeTurnedToTheTornado) {
  for (const OffscreenCase& c : kOffscreen) {
    SCOPED_TRACE(c.name);
    IndicatorScene s;
    s.tornado->transform()->SetPosition(c.world);
    s.engine.RunFrame(1 / 60.f);
    EXPECT_TRUE(s.arrow->enabled());
    ExpectAt(s.At(s.arrow), c.arrowAt);
    const float expectedAngle =
        glm::degrees(std::atan2(c.world.y, c.world.x));  // from the camera-local direction
    EXPECT_NEAR(std::remainder(s.ArrowAngle() - c.angle, 360.0f), 0.0f, 1e-2f);
    EXPECT_NEAR(std::remainder(s.ArrowAngle() - expectedAngle, 360.0f), 0.0f, 1e-2f);
  }
}

TEST(IndicatorTest, OnScreenMovesTheMarkerAndHidesTheArrow) {
  IndicatorScene s;
  s.tornado->transform()->SetPosition({5, 2, 10});
  s.engine.RunFrame(1 / 60.f);
  EXPECT_FALSE(s.arrow->enabled());
  ExpectAt(s.At(s.marker), {800, 384});
  EXPECT_EQ(s.indicator->obj.get(), s.tornado);
}

// Off screen only the arrow changes: the marker keeps its last place and its enabled state.
TEST(IndicatorTest, MarkerStaysWhereItWasWhileOffScreen) {
  IndicatorScene s;
  s.tornado->transform()->SetPosition({5, 2, 10});
  s.engine.RunFrame(1 / 60.f);
  s.tornado->transform()->SetPosition({40, 0, 10});
  s.engine.RunFrame(1 / 60.f);
  EXPECT_TRUE(s.arrow->enabled());
  EXPECT_TRUE(s.marker->enabled());
  ExpectAt(s.At(s.marker), {800, 384});
  s.tornado->transform()->SetPosition({-5, -2, 10});
  s.engine.RunFrame(1 / 60.f);
  EXPECT_FALSE(s.arrow->enabled());
  ExpectAt(s.At(s.marker), {480, 256});
}

// A tornado taken off the field (swallowed, the match over) leaves no arrow at the edge, nor its
// level beside it.
TEST(IndicatorTest, ATornadoTakenOffLeavesNoArrowBehind) {
  IndicatorScene s;
  GameObject* label = GameObject::Create("Level");
  label->transform()->SetParent(s.canvas->transform(), false);
  label->AddComponent<RectTransform>();
  Text* level = label->AddComponent<Text>();
  s.indicator->OffScreenLevel = level;
  s.tornado->transform()->SetPosition({40, 0, 10});
  s.engine.RunFrame(1 / 60.f);
  ASSERT_TRUE(s.arrow->enabled());
  s.tornado->SetActive(false);
  s.engine.RunFrame(1 / 60.f);
  EXPECT_FALSE(s.arrow->enabled());
  EXPECT_FALSE(level->enabled());
}

// At its first frame the indicator tracks its own object, whatever the scene had set.
TEST(IndicatorTest, TracksItsOwnObject) {
  IndicatorScene s;
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetPosition({40, 0, 10});
  s.indicator->obj = other;
  s.tornado->transform()->SetPosition({5, 2, 10});
  s.engine.RunFrame(1 / 60.f);
  EXPECT_EQ(s.indicator->obj.get(), s.tornado);
  EXPECT_FALSE(s.arrow->enabled());
  EXPECT_EQ(s.indicator->screenCenter, glm::vec3(kW / 2, kH / 2, 0));
}

}  // namespace
}  // namespace squall
