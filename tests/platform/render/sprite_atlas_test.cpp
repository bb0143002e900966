/*
 * Probes the alpha of the generated sprites at chosen points, then checks how SpriteAtlas stores
 * images and hands them back. An image goes in through Add under a name, comes back as an id, and
 * that id leads through Info to its size, border and place in the shared page. Failures are
 * covered too: Add answers with SpriteId::None, and Info for an unknown id gives the white
 * sprite's place.
 */
#include "platform/render/sprite_atlas.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/procedural_sprites.h"

namespace squall {
namespace {

// The alpha of a built-in sprite at a point given as a fraction of its size (0,0 = top-left).
int AlphaAt(const PixelImage& image, float fx, float fy) {
  // A fraction of 1 would land one past the last column, so the index is held to width - 1; rows
  // work the same way.
  const int x = std::min(image.width - 1, static_cast<int>(fx * static_cast<float>(image.width)));
  const int y = std::min(image.height - 1, static_cast<int>(fy * static_cast<float>(image.height)));
  return image.At(x, y)[3];
}

// One probe of one sprite. Both alpha bounds are inclusive: equal bounds demand an exact value,
// while a range such as 80 to 100 leaves room for shading and smoothed edges.
struct ShapeCase {
  const char* name;
  PixelImage (*make)();
  float fx, fy;
  int minAlpha, maxAlpha;
};

class BuiltInSprites : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuiltInSprites, HaveTheirShapeInAlpha) {
  const ShapeCase& c = GetParam();
  const PixelImage image = c.make();
  const int alpha = AlphaAt(image, c.fx, c.fy);
  EXPECT_GE(alpha, c.minAlpha);
  EXPECT_LE(alpha, c.maxAlpha);
}

// Points are paired so that a plain filled square cannot pass for a shape: the ring must be clear
// at its centre and solid at its rim, the circle solid at its centre and clear in its corner. The
// lambda turns each case name into part of the test name, so names must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltInSprites,
    ::testing::Values(ShapeCase{"white_corner", MakeWhiteSprite, 0, 0, 255, 255},
                      ShapeCase{"circle_centre", MakeCircleSprite, 0.5f, 0.5f, 255, 255},
                      ShapeCase{"circle_corner", MakeCircleSprite, 0.02f, 0.02f, 0, 0},
                      ShapeCase{"ring_centre", MakeRingSprite, 0.5f, 0.5f, 0, 0},
                      ShapeCase{"ring_rim", MakeRingSprite, 0.5f, 0.07f, 250, 255},
                      ShapeCase{"rounded_centre", MakeRoundedSprite, 0.5f, 0.5f, 255, 255},
                      ShapeCase{"rounded_corner", MakeRoundedSprite, 0.01f, 0.01f, 0, 0},
                      ShapeCase{"rounded_edge", MakeRoundedSprite, 0.5f, 0.01f, 255, 255},
                      ShapeCase{"arrow_towards_tip", MakeArrowSprite, 0.8f, 0.5f, 255, 255},
                      ShapeCase{"arrow_notch", MakeArrowSprite, 0.22f, 0.5f, 0, 0},
                      ShapeCase{"joystick_bg_inside", MakeJoystickBgSprite, 0.5f, 0.5f, 80, 100},
                      ShapeCase{"joystick_bg_rim", MakeJoystickBgSprite, 0.5f, 0.035f, 200, 240},
                      ShapeCase{"knob_centre", MakeJoystickKnobSprite, 0.5f, 0.5f, 255, 255},
                      ShapeCase{"soft_centre", MakeSoftSprite, 0.5f, 0.5f, 240, 255},
                      ShapeCase{"soft_edge", MakeSoftSprite, 0.5f, 0.0f, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteAtlas, StartsWithEveryBuiltInWhiteFirst) {
  SpriteAtlas atlas(1024);
  std::set<SpriteId> ids;
  for (const BuiltInSprite& sprite : kBuiltInSprites) {
    const SpriteId id = atlas.Find(sprite.name);
    EXPECT_NE(id, SpriteId::None) << sprite.name;
    ids.insert(id);
  }
  // A set drops duplicates, so equal counts mean that no two built-in sprites share an id.
  EXPECT_EQ(ids.size(), std::size(kBuiltInSprites));
  EXPECT_EQ(atlas.Find("white"), SpriteId::White);
  EXPECT_EQ(atlas.Info(atlas.Find("rounded")).border, glm::vec4(16));
  EXPECT_EQ(atlas.Find("nothing"), SpriteId::None);
}

TEST(SpriteAtlas, CopiesPixelsWithExtrudedEdgesAndMapsUvsTopUp) {
  SpriteAtlas atlas(1024);
  // Each row has its own colour channel, so an image stored upside down would fail the reads
  // below.
  PixelImage image(4, 2, 4);
  for (int x = 0; x < 4; ++x) {
    image.At(x, 0)[0] = 200;  // top row red
    image.At(x, 1)[2] = 200;  // bottom row blue
    image.At(x, 0)[3] = image.At(x, 1)[3] = 255;
  }
  std::string error;
  const SpriteId id = atlas.Add("strip", image, glm::vec4(0), error);
  ASSERT_NE(id, SpriteId::None) << error;
  const SpriteInfo& info = atlas.Info(id);
  EXPECT_EQ(info.size, glm::ivec2(4, 2));
  // UVs are fractions of the page, so multiplying by its side turns them back into pixel
  // positions.
  const float page = 1024;
  // uvMax is the top-right corner: its v names the top row of the image in the page.
  const int left = static_cast<int>(info.uvMin.x * page),
            top = static_cast<int>(info.uvMax.y * page);
  EXPECT_EQ(atlas.Pixels().At(left, top)[0], 200);
  EXPECT_EQ(atlas.Pixels().At(left, top + 1)[2], 200);
  EXPECT_EQ(atlas.Pixels().At(left - 1, top - 1)[0], 200);  // extruded corner
  // The image covers columns left to left + 3 and rows top to top + 1, so this pixel lies
  // diagonally outside the bottom right corner and must repeat its blue.
  EXPECT_EQ(atlas.Pixels().At(left + 4, top + 2)[2], 200);
  EXPECT_TRUE(atlas.TakeDirty());
  // Taking the flag also clears it, so a second call with no change in between reports nothing.
  EXPECT_FALSE(atlas.TakeDirty());
}

TEST(SpriteAtlas, RefusesWhatDoesNotFitAndFallsBackToWhite) {
  SpriteAtlas atlas(128);
  std::string error;
  // A 200 pixel side cannot fit a 128 pixel page, whatever else is in it. The message must name
  // the sprite.
  EXPECT_EQ(atlas.Add("huge", PixelImage(200, 200, 4), glm::vec4(0), error), SpriteId::None);
  EXPECT_NE(error.find("huge"), std::string::npos);
  EXPECT_EQ(atlas.Add("empty", PixelImage(), glm::vec4(0), error), SpriteId::None);
  const SpriteInfo& unknown = atlas.Info(static_cast<SpriteId>(777));
  EXPECT_EQ(unknown.uvMin, atlas.Info(SpriteId::White).uvMin);
}

TEST(SpriteAtlas, AddingANameAgainReplacesTheSpriteUnderTheSameId) {
  SpriteAtlas atlas(1024);
  std::string error;
  const SpriteId first = atlas.Add("icon", PixelImage(8, 8, 4), glm::vec4(0), error);
  // The new image differs in size, which shows that the stored entry changed while ids already
  // handed out still lead to it.
  const SpriteId second = atlas.Add("icon", PixelImage(16, 16, 4), glm::vec4(2), error);
  EXPECT_EQ(first, second);
  EXPECT_EQ(atlas.Info(second).size, glm::ivec2(16, 16));
}

}  // namespace
}  // namespace squall
