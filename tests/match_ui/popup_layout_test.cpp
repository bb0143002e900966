// Where the match's pop-ups stand: in a column from the top, each clear of the HUD's top row,
// the joystick's ring, the edge arrows and the pop-up above it.
#include <gtest/gtest.h>

#include <vector>

#include "match_ui/popup_layout.h"

namespace squall {
namespace {

using Box = PopupLayout::Box;

bool Touch(const Box& a, const Box& b, float gap) {
  return a.min.x < b.max.x + gap - 0.01f && b.min.x < a.max.x + gap - 0.01f &&
         a.min.y < b.max.y + gap - 0.01f && b.min.y < a.max.y + gap - 0.01f;
}

// A 1280 x 720 screen: the level-up line (200 x 80) over the kill line (500 x 50).
struct StackCase {
  const char* name;
  std::vector<Box> obstacles;
  float levelTop, killTop;  // where each line's top edge comes to stand
};

TEST(PopupLayoutTest, PopupsStackFromTheTopClearOfWhatIsShown) {
  const float gap = 10, top = 710;
  const Box timer{{553, 640}, {727, 704}}, menu{{16, 576}, {149, 629}};
  const StackCase cases[] = {
      {"nothing in the way", {}, 710, 620},
      // The menu button is off to the side: only the timer over the middle counts.
      {"under the HUD's top row", {timer, menu}, 630, 540},
      {"an edge arrow's level over the middle", {timer, {{600, 520}, {640, 560}}}, 510, 420},
      // A finger holding the joystick up in the middle: both lines go below its ring.
      {"the joystick's ring up top", {timer, {{540, 420}, {740, 620}}}, 410, 320},
      // The kill line is wider: an arrow beside the level-up line moves only the kill line.
      {"an arrow beside the narrow line", {timer, {{400, 500}, {440, 540}}}, 630, 490},
  };
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Box> popups{{{0, 0}, {200, 80}}, {{0, 0}, {500, 50}}};
    PopupLayout::Stack(popups, c.obstacles, 640, top, 0, gap);
    EXPECT_FLOAT_EQ(popups[0].max.y, c.levelTop);
    EXPECT_FLOAT_EQ(popups[1].max.y, c.killTop);
    for (const Box& p : popups) {
      EXPECT_FLOAT_EQ((p.min.x + p.max.x) * 0.5f, 640);
      for (const Box& o : c.obstacles) EXPECT_FALSE(Touch(p, o, gap));
    }
    EXPECT_FALSE(Touch(popups[0], popups[1], gap));
    EXPECT_FLOAT_EQ(popups[0].max.x - popups[0].min.x, 200);  // sizes are kept
    EXPECT_FLOAT_EQ(popups[1].max.y - popups[1].min.y, 50);
  }
  // No room anywhere below: the line stays up where it is seen, over what is there.
  std::vector<Box> popups{{{0, 0}, {200, 80}}};
  PopupLayout::Stack(popups, {{{0, 0}, {1280, 700}}}, 640, top, 0, gap);
  EXPECT_FLOAT_EQ(popups[0].max.y, top);
}

}  // namespace
}  // namespace squall
