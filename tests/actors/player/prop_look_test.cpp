// Which props fade in front of the player: the sight line from the camera to the tornado
// against a building's box.
#include <gtest/gtest.h>

#include "actors/prop_look.h"

namespace squall {
namespace {

struct SightCase {
  const char* name;
  glm::vec3 from, to;
  bool hits;
};

TEST(PropLookTest, SightLineAgainstABuilding) {
  // A 4 x 12 x 4 tower standing on the ground at (0, 0, 10).
  const glm::vec3 lo{-2, 0, 8}, hi{2, 12, 12};
  const SightCase cases[] = {
      {"camera behind the tower looks through it", {0, 20, 30}, {0, 2, 0}, true},
      {"camera in front sees the tornado", {0, 20, -16}, {0, 2, 0}, false},
      {"line passes beside it", {8, 20, 30}, {8, 2, 0}, false},
      {"line passes over it", {0, 40, 30}, {0, 30, 0}, false},
      {"line ends before it", {0, 20, -30}, {0, 2, 7}, false},
      {"straight down through the roof", {0, 30, 10}, {0, 2, 10}, true},
  };
  for (const SightCase& c : cases) {
    EXPECT_EQ(PropLook::SegmentHitsBox(c.from, c.to, lo, hi), c.hits) << c.name;
  }
}

}  // namespace
}  // namespace squall
