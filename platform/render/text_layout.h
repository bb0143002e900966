#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/glyph_cache.h"
#include "platform/render/text_align.h"

namespace squall {

// One glyph quad in block coordinates: pixels, x right and y up, origin at the block's top-left
// corner (so everything lies at y ≤ 0).
struct PlacedGlyph {
  glm::vec2 min{0.0f};    // bottom-left corner
  glm::vec2 max{0.0f};    // top-right corner
  glm::vec2 uvMin{0.0f};  // atlas coordinates at `min`
  glm::vec2 uvMax{0.0f};  // atlas coordinates at `max`
};

struct TextBlock {
  float width = 0;   // the widest line, trailing spaces left out
  float height = 0;  // lines × line height
  int lines = 0;
};

// Breaks UTF-8 text into lines and places its glyphs. Lines break at '\n' and, when a wrap width
// is given, before the word that would cross it (a word wider than the whole width breaks between
// letters). Storage is reused between calls, so a steady frame allocates nothing.
class TextLayout {
 public:
  // `alignWidth` is the width the lines are aligned within (the rectangle's width); 0 aligns them
  // within the widest line. `wrapWidth` of 0 or less turns wrapping off.
  const TextBlock& Layout(GlyphCache& glyphs, std::string_view utf8, int pixelSize, float wrapWidth,
                          float alignWidth, HAlign align);

  std::span<const PlacedGlyph> Glyphs() const { return placed_; }
  const TextBlock& Block() const { return block_; }

 private:
  struct Pen {
    float x;
    uint32_t codePoint;
    int line;
    const GlyphInfo* glyph;
  };
  void BreakLine();
  void Place(const FontMetrics& metrics, float alignWidth, HAlign align);

  std::vector<Pen> pens_;
  std::vector<float> lineWidths_;
  std::vector<PlacedGlyph> placed_;
  TextBlock block_;
  size_t lineStart_ = 0;
  size_t breakAt_ = 0;  // first glyph after the latest space on the current line; 0 = none
  int line_ = 0;
};

}  // namespace squall
