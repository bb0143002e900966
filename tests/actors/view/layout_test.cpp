// Label and arrow layout: nine tornadoes on one spot must not make one smear of names, and
// arrows pinned to the same stretch of edge must not stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "actors/indicator_spread.h"
#include "actors/label_layout.h"
#include "actors/player_name_draw.h"
#include "actors/view_components.h"
#include "platform/device/screen.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_mesh.h"

namespace squall {
namespace {

using Box = LabelLayout::Box;

bool Overlaps(const Box& a, const Box& b) {
  const glm::vec2 gap = glm::abs(a.centre - b.centre) - (a.size + b.size) * 0.5f;
  return gap.x < -0.01f && gap.y < -0.01f;
}

bool Inside(const Box& b, glm::vec2 screen, float side, float top) {
  const glm::vec2 h = b.size * 0.5f;
  return b.centre.x - h.x >= side - 0.01f && b.centre.x + h.x <= screen.x - side + 0.01f &&
         b.centre.y - h.y >= side - 0.01f && b.centre.y + h.y <= screen.y - top + 0.01f;
}

struct SpreadCase {
  const char* name;
  std::vector<Box> boxes;
};

TEST(LabelLayoutTest, LabelsNeitherOverlapNorLeaveTheScreen) {
  const glm::vec2 screen{1280, 720};
  std::vector<Box> stack(9, Box{{640, 400}, {160, 30}});
  const SpreadCase cases[] = {
      {"nine on one spot", stack},
      {"two side by side", {{{600, 300}, {160, 30}}, {{650, 305}, {160, 30}}}},
      {"past the right edge", {{{1270, 300}, {160, 30}}}},
      {"under the HUD at the top", {{{300, 700}, {160, 30}}, {{330, 700}, {160, 30}}}},
      {"in the lower-left corner", {{{5, 5}, {160, 30}}, {{20, 10}, {160, 30}}}},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Box> boxes = c.boxes;
    LabelLayout::Spread(boxes, screen, 8, 100);
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(Inside(boxes[i], screen, 8, 100)) << i;
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlaps(boxes[i], boxes[j])) << i << "/" << j;
    }
  }
}

TEST(LabelLayoutTest, ALabelWhollyOffScreenStaysWhereItIs) {
  std::vector<Box> boxes{{{-400, 300}, {160, 30}}, {{640, 300}, {160, 30}}};
  LabelLayout::Spread(boxes, {1280, 720}, 8, 100);
  EXPECT_EQ(boxes[0].centre, glm::vec2(-400, 300));
  EXPECT_EQ(boxes[1].centre, glm::vec2(640, 300));
}

struct ArrowCase {
  const char* name;
  std::vector<glm::vec2> points;
};

// A 90° camera at the origin looking along +z on a 1280 x 640 screen: a point (x, y, 20) lands
// at screen height (y / 20 + 1) / 2 × 640. One tornado 20 units ahead with its label 8 units up
// (screen height 448), a 12-unit funnel at scale 1, and a caption band the labels keep under.
struct LabelScene {
  Engine engine;
  GameObject* camera = GameObject::Create("Main Camera");
  GameObject* tornado = GameObject::Create("Bot");
  GameObject* label = GameObject::Create("Label");
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* caption = GameObject::Create("Caption");
  LabelLayout* layout = nullptr;

  LabelScene() {
    Screen::SetSize(1280, 640);
    RegisterViewComponents();
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>()->fieldOfView = 90.0f;
    tornado->transform()->SetPosition({0, 0, 20});
    label->transform()->SetPosition({0, 8, 20});
    label->AddComponent<TextMesh>()->text = "Bot";
    label->AddComponent<PlayerNameDraw>()->target = tornado->transform();
    canvas->AddComponent<Canvas>()->referenceResolution = {1280, 640};  // one unit a pixel
    caption->transform()->SetParent(canvas->transform(), false);
    RectTransform* band = caption->AddComponent<RectTransform>();
    band->anchorMin = band->anchorMax = band->pivot = {0.5f, 1.0f};
    band->sizeDelta = {1280, 160};  // the top 160 pixels: down to screen height 480
    caption->SetActive(false);
    GameObject* o = GameObject::Create("Labels");
    layout = o->AddComponent<LabelLayout>();
    layout->funnelHeight = 12.0f;
    layout->topMargin = 0.0f;
    layout->keepClearOf = {band};
  }
  // Where the label's centre is drawn, in screen pixels from the bottom.
  float DrawnY() {
    layout->Update();
    const TextMesh* text = label->GetComponent<TextMesh>();
    return 448.0f + text->screenOffset.y;
  }
};

// A grown tornado's label is drawn over its funnel, never off the screen's top, and below a
// shown caption; a small one keeps its own place.
TEST(LabelLayoutTest, ALabelClearsItsFunnelButNotTheTopOrAShownCaption) {
  struct Case {
    const char* name;
    float scale;
    bool captionShown;
    float low, high;       // where the label's centre may be drawn
    float funnelAge = -1;  // seconds the tornado's funnel effect has played; < 0: it has none
  };
  const Case cases[] = {
      {"funnel top under the label", 0.5f, false, 447.9f, 448.1f},
      {"funnel top over the label", 1.0f, false, 512.0f, 540.0f},
      {"funnel past the screen's top", 3.0f, false, 600.0f, 640.0f},
      {"a shown caption holds it under itself", 1.0f, true, 440.0f, 480.0f},
      // The first second of a match: the funnels have not climbed yet, nor are the names lifted.
      {"a funnel just started", 2.0f, false, 447.9f, 448.1f, 0.2f},
      {"a funnel half way up", 2.0f, false, 512.0f, 540.0f, 1.0f},
      {"a funnel grown", 2.0f, false, 600.0f, 640.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelScene s;
    s.tornado->transform()->SetLocalScale(glm::vec3(c.scale));
    s.caption->SetActive(c.captionShown);
    if (c.funnelAge >= 0) {
      s.tornado->AddComponent<ParticleSystem>();  // particles live 2 s, climbing all the while
      s.layout->funnelRiseSeconds = 2;
      s.label->GetComponent<PlayerNameDraw>()->offset = {0, 8, 0};  // where the label stands
      for (float t = 0; t < c.funnelAge; t += 0.05f) s.engine.RunFrame(0.05f);
    }
    const float y = s.DrawnY();
    EXPECT_GE(y, c.low);
    EXPECT_LE(y, c.high);
  }
}

TEST(IndicatorSpreadTest, NeitherArrowsNorTheirLevelsStack) {
  const IndicatorSpread::Frame frame{10, 160, 1270, 610};
  const float gap = 50, inset = 40;
  const ArrowCase cases[] = {
      {"four on the top edge", {{640, 610}, {640, 610}, {645, 610}, {650, 610}}},
      {"two on the left edge", {{10, 400}, {10, 410}}},
      {"a crowd at a corner", {{1270, 600}, {1265, 610}, {1270, 605}}},
      // Seen in a match: one arrow low on the left edge, one on the bottom edge beside it, whose
      // levels, each straight in from its own edge, met in the corner.
      {"either side of the lower-left corner", {{10, 187}, {37, 160}, {10, 242}}},
      {"either side of the upper-left corner", {{37, 610}, {10, 583}}},
      {"round the outline's start", {{12, 160}, {10, 163}, {10, 161}, {14, 160}}},
      // Two crowds on the left edge, apart at first: each spread evenly, they grew into each other.
      {"two crowds that meet once spread",
       {{10, 300}, {10, 302}, {10, 304}, {10, 380}, {10, 382}, {10, 384}}},
  };
  IndicatorSpread::Scratch scratch;
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<glm::vec2> arrows = c.points, labels;
    IndicatorSpread::Spread(arrows, labels, frame, inset, gap, scratch);
    ASSERT_EQ(labels.size(), arrows.size());
    for (size_t i = 0; i < arrows.size(); ++i) {
      const glm::vec2 p = arrows[i];
      const bool onFrame =
          std::abs(p.x - frame.left) < 0.01f || std::abs(p.x - frame.right) < 0.01f ||
          std::abs(p.y - frame.bottom) < 0.01f || std::abs(p.y - frame.top) < 0.01f;
      EXPECT_TRUE(onFrame) << i;
      // A level stands the inset inside the frame, near its own arrow (further in a corner).
      const glm::vec2 l = labels[i];
      EXPECT_GE(
          std::min({l.x - frame.left, frame.right - l.x, l.y - frame.bottom, frame.top - l.y}),
          inset - 0.01f)
          << i;
      EXPECT_LE(glm::length(l - p), inset * 2.5f) << i;
      for (size_t j = 0; j < arrows.size(); ++j) {
        if (j == i) continue;
        EXPECT_GE(glm::length(arrows[i] - arrows[j]), gap * 0.9f) << i << "/" << j;
        EXPECT_GE(glm::length(labels[i] - labels[j]), gap * 0.9f) << i << "/" << j;
        EXPECT_GE(glm::length(arrows[i] - labels[j]), gap * 0.9f) << i << "/" << j;
      }
    }
  }
  std::vector<glm::vec2> apart{{100, 160}, {900, 160}, {1270, 400}}, labels;
  IndicatorSpread::Spread(apart, labels, frame, inset, gap, scratch);
  const glm::vec2 stays[][2] = {
      {{100, 160}, {100, 200}}, {{900, 160}, {900, 200}}, {{1270, 400}, {1230, 400}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_LT(glm::length(apart[i] - stays[i][0]), 0.01f) << i;
    EXPECT_LT(glm::length(labels[i] - stays[i][1]), 0.01f) << i;
  }
}

}  // namespace
}  // namespace squall
