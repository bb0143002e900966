/*
 * Checks the vertices that the quad builder emits for interface quads, interface text and world
 * text, without any GL. Each test adds items to one builder, reads the vertices back in groups of
 * four, and calls Clear before the next item so that counts and corner indices start again at
 * zero. Font and glyph cache come from the base fixture, the sprites from an atlas of this one.
 */
#include "platform/render/quad_builder.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tests/platform/render/font_fixture.h"

namespace squall {
namespace {

class QuadBuilderTest : public FontFixture {
 protected:
  // The base SetUp has to run first: it creates the glyph cache that is dereferenced here for the
  // builder.
  void SetUp() override {
    FontFixture::SetUp();
    builder_ = std::make_unique<QuadBuilder>(sprites_, *glyphs_);
  }
  // Four vertices make a quad, and the tests rely on their order: 0 is the lower-left corner, 1
  // the lower-right and 2 the upper-right before any rotation.
  glm::vec2 Corner(size_t quad, size_t corner) const {
    return glm::vec2(builder_->Vertices()[quad * 4 + corner].position);
  }
  // The bounding box of every emitted corner.
  std::pair<glm::vec2, glm::vec2> Bounds() const {
    // Both start far outside any real corner, so the first vertex replaces them. With no vertices
    // the box stays inverted, which fails the callers' range checks.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const QuadVertex& v : builder_->Vertices()) {
      lo = glm::min(lo, glm::vec2(v.position));
      hi = glm::max(hi, glm::vec2(v.position));
    }
    return {lo, hi};
  }

  SpriteAtlas sprites_{1024};
  std::unique_ptr<QuadBuilder> builder_;
};

TEST_F(QuadBuilderTest, PlainQuadCoversItsRectAndTurnsAboutItsPivot) {
  UiQuad quad;
  quad.rect = {100, 50, 40, 20};
  builder_->AddUiQuad(quad);
  ASSERT_EQ(builder_->QuadCount(), 1u);
  EXPECT_EQ(Corner(0, 0), glm::vec2(100, 50));
  EXPECT_EQ(Corner(0, 2), glm::vec2(140, 70));
  EXPECT_EQ(builder_->Vertices()[2].local, glm::vec2(1, 1));
  builder_->Clear();
  // The corner's offset from the centre is (-20, -10). A counter-clockwise quarter turn makes it
  // (10, -20), which gives (130, 40).
  quad.rotationDeg = 90;  // about the centre (120, 60): the lower-left corner swings to lower-right
  builder_->AddUiQuad(quad);
  EXPECT_NEAR(glm::distance(Corner(0, 0), glm::vec2(130, 40)), 0, 1e-3f);
  builder_->Clear();
  quad.pivot = {0, 0};  // about the lower-left corner itself
  builder_->AddUiQuad(quad);
  EXPECT_NEAR(glm::distance(Corner(0, 0), glm::vec2(100, 50)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(Corner(0, 1), glm::vec2(100, 90)), 0, 1e-3f);
}

TEST_F(QuadBuilderTest, SlicedSpritesKeepTheirCornersAndShrinkThemToFit) {
  struct Case {
    UiRect rect;
    float scale;
    float corner;  // expected width of the lower-left cell
    size_t quads;  // a rect narrower than both borders has no middle column
  };
  // The sprite's borders are 16 wide at scale 1 and 8 at scale 0.5. A width of 20 cannot hold 16 +
  // 16, so each side shrinks to 10 and nothing is left between them: two columns by three rows
  // make 6 quads instead of 9.
  const Case cases[] = {{{0, 0, 200, 100}, 1.0f, 16, 9},
                        {{0, 0, 200, 100}, 0.5f, 8, 9},
                        {{0, 0, 20, 100}, 1.0f, 10, 6}};
  for (const Case& c : cases) {
    builder_->Clear();
    UiQuad quad;
    quad.rect = c.rect;
    quad.sprite = sprites_.Find("rounded");
    quad.sliceScale = c.scale;
    builder_->AddUiQuad(quad);
    ASSERT_EQ(builder_->QuadCount(), c.quads);
    EXPECT_FLOAT_EQ(Corner(0, 1).x - Corner(0, 0).x, c.corner);
    const auto [lo, hi] = Bounds();
    EXPECT_EQ(lo, glm::vec2(c.rect.x, c.rect.y));
    EXPECT_EQ(hi, glm::vec2(c.rect.x + c.rect.width, c.rect.y + c.rect.height));
  }
}

TEST_F(QuadBuilderTest, FillsTravelWithTheQuadAndEmptyOnesAreSkipped) {
  UiQuad quad;
  quad.rect = {0, 0, 10, 10};
  quad.fill = QuadFill::Radial360;
  quad.fillAmount = 0.3f;
  quad.fillOrigin = FillOrigin::Left;
  quad.fillClockwise = false;
  builder_->AddUiQuad(quad);
  ASSERT_EQ(builder_->QuadCount(), 1u);
  // The four numbers are the fill kind, the amount, the origin and the direction, with 0 for
  // counter-clockwise.
  EXPECT_EQ(builder_->Vertices()[0].fill, glm::vec4(3, 0.3f, 3, 0));
  builder_->Clear();
  // Three separate reasons to skip a quad: nothing filled, fully transparent, no width. Each
  // earlier cause is undone before the next is set, so every Add tests one reason alone.
  quad.fillAmount = 0;
  builder_->AddUiQuad(quad);
  quad.fillAmount = 1;
  quad.color.a = 0;
  builder_->AddUiQuad(quad);
  quad.color.a = 1;
  quad.rect.width = 0;
  builder_->AddUiQuad(quad);
  EXPECT_EQ(builder_->QuadCount(), 0u);
}

TEST_F(QuadBuilderTest, TextSitsInItsRectAsAligned) {
  const UiRect rect{100, 100, 300, 120};
  struct Case {
    TextAlign align;
    bool nearLeft, nearRight, nearTop, nearBottom;
  };
  const Case cases[] = {{{HAlign::Left, VAlign::Top}, true, false, true, false},
                        {{HAlign::Right, VAlign::Bottom}, false, true, false, true},
                        {{HAlign::Center, VAlign::Middle}, false, false, false, false}};
  for (const Case& c : cases) {
    builder_->Clear();
    builder_->AddUiText(UiText{"Sky Ветер", rect, 24, {1, 1, 1, 1}, c.align});
    const auto [lo, hi] = Bounds();
    EXPECT_GE(lo.x, rect.x);
    EXPECT_LE(hi.x, rect.x + rect.width + 1);
    // Compared with the flag rather than just asserted, so text that hugs an edge it should not
    // touch fails too.
    EXPECT_EQ(lo.x - rect.x < 4, c.nearLeft);
    EXPECT_EQ(rect.x + rect.width - hi.x < 4, c.nearRight);
    EXPECT_EQ(rect.y + rect.height - hi.y < 8, c.nearTop);
    EXPECT_EQ(lo.y - rect.y < 12, c.nearBottom);
    if (c.align.horizontal == HAlign::Center) {
      EXPECT_NEAR((lo.x + hi.x) / 2, rect.x + rect.width / 2, 3);
      EXPECT_NEAR((lo.y + hi.y) / 2, rect.y + rect.height / 2, 5);
    }
  }
}

TEST_F(QuadBuilderTest, TextShadowDoublesTheGlyphsUnderTheText) {
  UiText text{"Hi", {0, 0, 100, 30}, 20};
  builder_->AddUiText(text);
  // Counted before a shadow colour is set, this is the glyph quads alone.
  const size_t plain = builder_->QuadCount();
  builder_->Clear();
  text.shadowColor = {0, 0, 0, 0.5f};
  builder_->AddUiText(text);
  ASSERT_EQ(builder_->QuadCount(), plain * 2);
  // The shadow comes first, so the text is drawn over it.
  EXPECT_EQ(builder_->Vertices()[0].color, PackColor(text.shadowColor));
  EXPECT_EQ(builder_->Vertices().back().color, PackColor(text.color));
}

TEST_F(QuadBuilderTest, WorldTextFacesTheCameraAroundItsPosition) {
  ViewCamera camera;
  camera.position = {0, 5, -10};
  camera.rotation = LookRotation(glm::vec3(0, -5, 10));
  const glm::vec3 at{2, 1, 3};
  builder_->AddWorldText(WorldText{"Name", at, {1, 1, 1, 1}, 1.0f}, camera, {800, 600});
  // One quad for each of the four letters.
  ASSERT_EQ(builder_->QuadCount(), 4u);
  glm::vec3 sum(0);
  for (const QuadVertex& v : builder_->Vertices()) {
    EXPECT_NEAR(glm::dot(v.position - at, camera.Forward()), 0, 1e-4f);  // in the screen plane
    sum += v.position;
    EXPECT_EQ(v.mode, 1.0f);
  }
  const glm::vec3 centre = sum / static_cast<float>(builder_->Vertices().size());
  EXPECT_LT(glm::distance(centre, at), 0.5f);
  builder_->Clear();
  builder_->AddWorldText(WorldText{"Name", {0, 5, -20}, {1, 1, 1, 1}, 1.0f}, camera, {800, 600});
  EXPECT_EQ(builder_->QuadCount(), 0u);  // behind the camera
  builder_->AddWorldText(WorldText{"Name", at, {1, 1, 1, 1}, 1.0f, false, {0, 0, 0, 1}}, camera,
                         {800, 600});
  EXPECT_EQ(builder_->QuadCount(), 4u * 9);  // eight outline copies and the text
}

TEST(QuadBuilderSizes, WorldTextIsRasterisedNearItsSizeOnScreen) {
  ViewCamera camera;  // 60° field of view
  struct Case {
    float height, depth;
    int size;
  };
  // 600 pixels tall: at depth d one world unit is 600 / (2 tan 30° d) ≈ 520 / d pixels.
  const Case cases[] = {{1, 52, 16}, {1, 26, 24}, {1, 11, 48}, {1, 1, 128}, {1, 1000, 16}};
  // Sizes stay between 16 and 128 and are rounded up to a step in between. At depth 26 the text is
  // 20 pixels tall and gets 24, at 11 it is 47 and gets 48. Depth 1 would ask for 520 and is held
  // at 128, while depth 1000 asks for less than one pixel and still gets 16.
  for (const Case& c : cases) {
    EXPECT_EQ(QuadBuilder::WorldTextPixelSize(c.height, c.depth, camera, 600), c.size) << c.depth;
  }
}

}  // namespace
}  // namespace squall
