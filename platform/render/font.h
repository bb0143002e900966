#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace squall {

struct FontMetrics {
  float ascender = 0;    // baseline to the top of the tallest glyphs, pixels
  float descender = 0;   // baseline to the bottom of the lowest glyphs, pixels (negative)
  float lineHeight = 0;  // baseline to baseline
};

// One glyph rasterised as 8-bit coverage. `pixels` stays valid until the next Rasterise call.
struct GlyphBitmap {
  glm::ivec2 size{0};
  glm::ivec2 bearing{0};  // pen position to the bitmap's top-left corner, y up
  float advance = 0;
  int pitch = 0;
  const uint8_t* pixels = nullptr;
};

// A TrueType face (FreeType underneath). Not copyable; one per font file.
class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens the face; returns an error naming the file, or an empty string.
  std::string Open(const std::string& path);
  bool IsOpen() const;

  FontMetrics Metrics(int pixelSize);
  // False when the face has no glyph for the code point.
  bool Rasterise(uint32_t codePoint, int pixelSize, GlyphBitmap& out);
  bool HasGlyph(uint32_t codePoint) const;
  float Kerning(uint32_t left, uint32_t right, int pixelSize);

 private:
  void UseSize(int pixelSize);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
