/*
 * Turns UTF-8 text into glyph quads in two passes. Layout walks the code points, records a pen
 * entry for each glyph and calls BreakLine when one would cross the wrap width. Place then
 * measures the finished lines, because alignment needs their final widths, and emits the quads.
 * Layout and BreakLine share the line state, which Layout resets first; the results last until the
 * next call.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/text/utf8.h"

namespace squall {
namespace {

// Zero can mark "none" because a break is recorded after a space is pushed, so a real index is at
// least 1.
constexpr size_t kNoBreak = 0;

float AlignFactor(HAlign align) {
  constexpr float kFactors[] = {0.0f, 0.5f, 1.0f};  // Left, Center, Right
  return kFactors[static_cast<int>(align)];
}

}  // namespace

const TextBlock& TextLayout::Layout(GlyphCache& glyphs, std::string_view utf8, int pixelSize,
                                    float wrapWidth, float alignWidth, HAlign align) {
  pens_.clear();
  placed_.clear();
  lineStart_ = 0;
  breakAt_ = kNoBreak;
  line_ = 0;
  pixelSize = std::clamp(pixelSize, GlyphCache::kMinPixelSize, GlyphCache::kMaxPixelSize);
  float pen = 0;
  uint32_t previous = 0;
  for (size_t offset = 0; offset < utf8.size();) {
    const uint32_t codePoint = NextCodePoint(utf8, offset);
    if (codePoint == '\r') continue;
    if (codePoint == '\n') {
      ++line_;
      lineStart_ = pens_.size();
      breakAt_ = kNoBreak;
      pen = 0;
      previous = 0;
      continue;
    }
    const GlyphInfo& glyph = glyphs.Get(codePoint, pixelSize);
    float x = pen + (previous ? glyphs.Kerning(previous, codePoint, pixelSize) : 0.0f);
    // Spaces may hang past the edge. A line's first glyph stays even when too wide, since moving
    // it would only leave an empty line.
    if (wrapWidth > 0 && codePoint != ' ' && x + glyph.advance > wrapWidth &&
        pens_.size() > lineStart_) {
      // Read before BreakLine moves the pens. If the unfinished word starts at 80 and this glyph
      // is at 95, it lands at 15; with no word to carry over it lands at 0.
      const float shift = breakAt_ != kNoBreak && breakAt_ < pens_.size() ? pens_[breakAt_].x : x;
      BreakLine();
      x -= shift;
    }
    // The glyph pointer must stay valid until Place has run.
    pens_.push_back({x, codePoint, line_, &glyph});
    pen = x + glyph.advance;
    if (codePoint == ' ') breakAt_ = pens_.size();
    previous = codePoint;
  }
  block_.lines = utf8.empty() ? 0 : line_ + 1;
  Place(glyphs.Metrics(pixelSize), alignWidth, align);
  return block_;
}

void TextLayout::BreakLine() {
  ++line_;
  if (breakAt_ != kNoBreak && breakAt_ > lineStart_ && breakAt_ < pens_.size()) {
    // Carry the unfinished word over to the new line.
    const float shift = pens_[breakAt_].x;
    for (size_t k = breakAt_; k < pens_.size(); ++k) {
      pens_[k].x -= shift;
      pens_[k].line = line_;
    }
    lineStart_ = breakAt_;
  } else {
    lineStart_ = pens_.size();
  }
  breakAt_ = kNoBreak;
}

void TextLayout::Place(const FontMetrics& metrics, float alignWidth, HAlign align) {
  lineWidths_.assign(static_cast<size_t>(block_.lines), 0.0f);
  for (const Pen& pen : pens_) {
    if (pen.codePoint == ' ') continue;  // trailing spaces do not widen a line
    float& width = lineWidths_[static_cast<size_t>(pen.line)];
    width = std::max(width, pen.x + pen.glyph->advance);
  }
  block_.width =
      lineWidths_.empty() ? 0.0f : *std::max_element(lineWidths_.begin(), lineWidths_.end());
  const float lineHeight = std::round(metrics.lineHeight);
  block_.height = static_cast<float>(block_.lines) * lineHeight;
  const float boxWidth = alignWidth > 0 ? alignWidth : block_.width;
  const float ascender = std::round(metrics.ascender);
  for (const Pen& pen : pens_) {
    const GlyphInfo& g = *pen.glyph;
    // Glyphs without a bitmap have already moved the pen and need no quad.
    if (g.size.x == 0 || g.size.y == 0) continue;
    // A 40 pixel line centred in a 100 pixel box starts at 30.
    const float lineOffset =
        std::round((boxWidth - lineWidths_[static_cast<size_t>(pen.line)]) * AlignFactor(align));
    // With ascender 12 and line height 16, the baselines lie at -12, -28 and so on.
    const float baseline = -(ascender + static_cast<float>(pen.line) * lineHeight);
    PlacedGlyph placed;
    placed.min = {std::round(pen.x + lineOffset) + static_cast<float>(g.bearing.x),
                  baseline + static_cast<float>(g.bearing.y - g.size.y)};
    placed.max = placed.min + glm::vec2(g.size);
    // The atlas stores rows top first: the quad's bottom edge samples the bitmap's last row.
    placed.uvMin = {g.uvMin.x, g.uvMax.y};
    placed.uvMax = {g.uvMax.x, g.uvMin.y};
    placed_.push_back(placed);
  }
}

}  // namespace squall
