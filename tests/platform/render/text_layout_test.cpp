/*
 * Lays out short strings with a real font and checks line breaks, widths, alignment and glyph
 * positions, then tests the glyph cache and font loading on their own. Layout takes glyphs from
 * the cache, returns the measured block and leaves the placed glyphs to be read through Glyphs.
 * Most expectations are built from measured widths and font metrics, not from fixed pixel counts.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/utf8.h"
#include "tests/platform/render/font_fixture.h"

namespace squall {
namespace {

constexpr int kSize = 20;

class TextLayoutTest : public FontFixture {
 protected:
  // Measures with a separate TextLayout, so calling it does not disturb the results a test is
  // still reading from layout_. A wrap width of 0 means no wrapping.
  float Width(std::string_view text) {
    TextLayout measure;
    return measure.Layout(*glyphs_, text, kSize, 0, 0, HAlign::Left).width;
  }
  TextLayout layout_;
};

TEST_F(TextLayoutTest, WrapsBeforeTheWordThatCrossesTheWidth) {
  // One spare pixel lets "one two" fit despite rounding, but leaves no room for "three".
  const float width = Width("one two") + 1;
  const TextBlock& block = layout_.Layout(*glyphs_, "one two three", kSize, width, 0, HAlign::Left);
  EXPECT_EQ(block.lines, 2);
  EXPECT_FLOAT_EQ(block.width, std::max(Width("one two"), Width("three")));
  EXPECT_FLOAT_EQ(block.height, 2 * std::round(glyphs_->Metrics(kSize).lineHeight));
  for (const PlacedGlyph& g : layout_.Glyphs()) EXPECT_LE(g.max.x, width + 1);
}

TEST_F(TextLayoutTest, BreaksAWordWiderThanTheLineBetweenLetters) {
  // Room for four letters and no space to break at, so the ten letters must be split inside the
  // word, over three lines.
  const float width = Width("abcd") + 0.5f;
  const TextBlock& block = layout_.Layout(*glyphs_, "abcdefghij", kSize, width, 0, HAlign::Left);
  EXPECT_EQ(block.lines, 3);
  EXPECT_LE(block.width, width);
}

// A newline starts a line even when nothing follows it, so "end\n" counts 2, while the empty
// string counts 0. "\r\n" is a single break.
struct LineCase {
  const char* text;
  int lines;
};

class TextLayoutLines : public TextLayoutTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TextLayoutLines, CountsLines) {
  EXPECT_EQ(layout_.Layout(*glyphs_, GetParam().text, kSize, 0, 0, HAlign::Left).lines,
            GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutLines,
                         ::testing::Values(LineCase{"", 0}, LineCase{"a", 1}, LineCase{"a\nb", 2},
                                           LineCase{"a\n\nb", 3}, LineCase{"a\r\nb", 2},
                                           LineCase{"end\n", 2}));

TEST_F(TextLayoutTest, TrailingSpacesDoNotWidenALine) {
  EXPECT_FLOAT_EQ(Width("ab   "), Width("ab"));
  EXPECT_GT(Width("   ab"), Width("ab"));
}

TEST_F(TextLayoutTest, AlignsEachLineWithinTheWidth) {
  constexpr float kBox = 300;
  struct Case {
    HAlign align;
    float expectedRight;  // where the ink of "hi" ends, relative to the box
  };
  const float w = Width("hi");
  for (const Case& c :
       {Case{HAlign::Left, w}, Case{HAlign::Center, (kBox + w) / 2}, Case{HAlign::Right, kBox}}) {
    layout_.Layout(*glyphs_, "hi", kSize, 0, kBox, c.align);
    float right = 0;
    for (const PlacedGlyph& g : layout_.Glyphs()) right = std::max(right, g.max.x);
    EXPECT_NEAR(right, c.expectedRight, 2.5f) << static_cast<int>(c.align);
  }
}

TEST_F(TextLayoutTest, GlyphsSitBelowTheTopEdgeWithBaselineOneAscenderDown) {
  layout_.Layout(*glyphs_, "H", kSize, 0, 0, HAlign::Left);
  ASSERT_EQ(layout_.Glyphs().size(), 1u);
  const PlacedGlyph& h = layout_.Glyphs()[0];
  // Y grows upwards from 0 at the top edge of the block, so everything below that edge is negative
  // and the baseline lies at minus the rounded ascender.
  EXPECT_NEAR(h.min.y, -std::round(glyphs_->Metrics(kSize).ascender),
              0.5f);  // "H" sits on the baseline
  EXPECT_LT(h.max.y, 0);
}

TEST_F(TextLayoutTest, CyrillicHasItsOwnGlyphsAndUnknownCodePointsShowTheReplacement) {
  const GlyphInfo& zhe = glyphs_->Get(0x416, kSize);  // Ж
  const GlyphInfo& replacement = glyphs_->Get(kReplacementCodePoint, kSize);
  const GlyphInfo& cjk = glyphs_->Get(0x4E2D, kSize);  // not in the face
  EXPECT_GT(zhe.size.x, 0);
  EXPECT_NE(zhe.uvMin, replacement.uvMin);
  EXPECT_EQ(cjk.size, replacement.size);
  // Even a replaced character must move the pen, or the next glyph would be drawn over it.
  EXPECT_GT(cjk.advance, 0);
}

TEST(GlyphCache, AFullAtlasBlanksNewGlyphsUntilTheNextFrame) {
  Font font;
  ASSERT_EQ(font.Open(std::string(SQUALL_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf"), "");
  // A 64 pixel page is too small for sixteen letters at size 40, which forces the overflow.
  GlyphCache cache(font, 64);
  const std::string letters = "ABCDEFGHIJKLMNOP";
  for (char c : letters) cache.Get(static_cast<uint32_t>(c), 40);
  EXPECT_TRUE(cache.Overflowed());
  EXPECT_EQ(cache.Get('Z', 40).size, glm::ivec2(0));
  // A new frame makes room again: the 'Z' that came back with zero size above now gets real
  // pixels.
  cache.BeginFrame();
  EXPECT_FALSE(cache.Overflowed());
  EXPECT_GT(cache.Get('Z', 40).size.x, 0);
  int first = 0, end = 0;
  EXPECT_TRUE(cache.TakeDirtyRows(first, end));
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(cache.TakeDirtyRows(first, end));
}

TEST(Font, MissingFileIsAnErrorNamingIt) {
  Font font;
  // Open returns an empty string on success and the problem as text on failure.
  EXPECT_NE(font.Open("/nonexistent/font.ttf").find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(font.IsOpen());
  GlyphBitmap bitmap;
  EXPECT_FALSE(font.Rasterise('A', 20, bitmap));
}

}  // namespace
}  // namespace squall
