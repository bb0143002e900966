// Label and arrow layout: nine tornadoes on one spot must not make one smear of names, and
// arrows pinned to the same stretch of edge must not stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "actors/indicator_spread.h"
#include "actors/label_layout.h"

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

TEST(IndicatorSpreadTest, ArrowsKeepAGapAlongTheEdge) {
  const IndicatorSpread::Frame frame{10, 160, 1270, 610};
  const float gap = 50;
  const ArrowCase cases[] = {
      {"four on the top edge", {{640, 610}, {640, 610}, {645, 610}, {650, 610}}},
      {"two on the left edge", {{10, 400}, {10, 410}}},
      {"a crowd at a corner", {{1270, 600}, {1265, 610}, {1270, 605}}},
      {"already apart", {{100, 160}, {900, 160}}},
  };
  std::vector<float> along;
  std::vector<size_t> order;
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<glm::vec2> points = c.points;
    IndicatorSpread::SpreadAlong(points, frame, gap, along, order);
    for (size_t i = 0; i < points.size(); ++i) {
      const glm::vec2 p = points[i];
      const bool onFrame =
          std::abs(p.x - frame.left) < 0.01f || std::abs(p.x - frame.right) < 0.01f ||
          std::abs(p.y - frame.bottom) < 0.01f || std::abs(p.y - frame.top) < 0.01f;
      EXPECT_TRUE(onFrame) << i;
      for (size_t j = i + 1; j < points.size(); ++j) {
        // Round a corner the straight distance is shorter than the way along the edge.
        EXPECT_GE(glm::length(points[i] - points[j]), gap * 0.7f) << i << "/" << j;
      }
    }
  }
  std::vector<glm::vec2> apart{{100, 160}, {900, 160}};
  IndicatorSpread::SpreadAlong(apart, frame, gap, along, order);
  EXPECT_EQ(apart[0], glm::vec2(100, 160));
  EXPECT_EQ(apart[1], glm::vec2(900, 160));
}

}  // namespace
}  // namespace squall
