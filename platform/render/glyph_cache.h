#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "platform/render/font.h"
#include "platform/render/pixel_image.h"
#include "platform/render/shelf_packer.h"

namespace squall {

struct GlyphInfo {
  glm::vec2 uvMin{0.0f};  // atlas texture coordinates of the bitmap's top-left corner
  glm::vec2 uvMax{0.0f};  // and of its bottom-right corner
  glm::ivec2 size{0};
  glm::ivec2 bearing{0};
  float advance = 0;
};

// Glyphs of one font rasterised on first use, per pixel size, into one coverage atlas. Looking
// up a cached glyph allocates nothing. When the atlas fills up, glyphs that do not fit come back
// blank for the rest of the frame, and BeginFrame() starts the atlas afresh.
class GlyphCache {
 public:
  GlyphCache(Font& font, int atlasSize);

  const GlyphInfo& Get(uint32_t codePoint, int pixelSize);
  float Kerning(uint32_t left, uint32_t right, int pixelSize);
  const FontMetrics& Metrics(int pixelSize);

  const PixelImage& Atlas() const { return atlas_; }
  // The rows written since the last call, as [first, end); false when nothing changed.
  bool TakeDirtyRows(int& first, int& end);
  void BeginFrame();
  bool Overflowed() const { return overflowed_; }

  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;

 private:
  const GlyphInfo& Insert(uint64_t key, uint32_t codePoint, int pixelSize);
  void MarkDirty(int first, int end);

  Font& font_;
  PixelImage atlas_;
  ShelfPacker packer_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::unordered_map<int, FontMetrics> metrics_;
  GlyphInfo blank_;
  int dirtyFirst_ = 0;
  int dirtyEnd_ = 0;
  bool overflowed_ = false;
};

}  // namespace squall
