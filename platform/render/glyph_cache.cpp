/*
 * Rasterises glyphs on demand into a shared one-channel atlas and remembers where each one landed.
 * Get answers from the map or falls through to Insert, which packs the bitmap, copies it and
 * widens a range of dirty rows. The owner collects that range with TakeDirtyRows to refresh its
 * texture. BeginFrame has to run before a frame's first lookup, because it may throw away every
 * placement.
 */
#include "platform/render/glyph_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/device/log.h"
#include "platform/text/utf8.h"

namespace squall {

GlyphCache::GlyphCache(Font& font, int atlasSize)
    : font_(font), atlas_(atlasSize, atlasSize, 1), packer_(atlasSize, 1) {}

const GlyphInfo& GlyphCache::Get(uint32_t codePoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  // Size in the high 32 bits, code point in the low ones: 'A' at 16 pixels is 0x1000000041.
  const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codePoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  return Insert(key, codePoint, pixelSize);
}

const GlyphInfo& GlyphCache::Insert(uint64_t key, uint32_t codePoint, int pixelSize) {
  // Blanks returned for lack of room are not cached, so these glyphs are tried again once
  // BeginFrame has reset the packer.
  if (overflowed_) return blank_;
  GlyphBitmap bitmap;
  if (!font_.Rasterise(codePoint, pixelSize, bitmap)) {
    // A code point the face lacks shows as the replacement glyph (or '?'), so missing text is
    // visible rather than silently dropped; the choice is cached under the missing code point.
    const uint32_t fallback = font_.HasGlyph(kReplacementCodePoint) ? kReplacementCodePoint : '?';
    if (codePoint == fallback || !font_.Rasterise(fallback, pixelSize, bitmap)) return blank_;
  }
  GlyphInfo info;
  info.size = bitmap.size;
  info.bearing = bitmap.bearing;
  info.advance = bitmap.advance;
  // A glyph without pixels, such as a space, takes no atlas room but is still cached for its
  // advance.
  if (bitmap.size.x > 0 && bitmap.size.y > 0) {
    const auto corner = packer_.Insert(bitmap.size.x, bitmap.size.y);
    if (!corner) {
      overflowed_ = true;
      Log::Warning("text: glyph atlas full; starting it afresh next frame");
      return blank_;
    }
    for (int row = 0; row < bitmap.size.y; ++row) {
      std::memcpy(atlas_.At(corner->x, corner->y + row), bitmap.pixels + row * bitmap.pitch,
                  static_cast<size_t>(bitmap.size.x));
    }
    MarkDirty(corner->y, corner->y + bitmap.size.y);
    const float page = static_cast<float>(atlas_.width);
    info.uvMin = glm::vec2(*corner) / page;
    info.uvMax = glm::vec2(*corner + bitmap.size) / page;
  }
  // References into an unordered_map survive later insertions, so a returned glyph stays valid
  // until BeginFrame clears the map.
  return glyphs_.emplace(key, info).first->second;
}

float GlyphCache::Kerning(uint32_t left, uint32_t right, int pixelSize) {
  return font_.Kerning(left, right, std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize));
}

const FontMetrics& GlyphCache::Metrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
  return metrics_.emplace(pixelSize, font_.Metrics(pixelSize)).first->second;
}

void GlyphCache::MarkDirty(int first, int end) {
  // Equal bounds mean nothing is dirty. Otherwise the range grows to span both: rows 0–10 and
  // 40–50 become 0–50.
  if (dirtyFirst_ == dirtyEnd_) {
    dirtyFirst_ = first;
    dirtyEnd_ = end;
  } else {
    dirtyFirst_ = std::min(dirtyFirst_, first);
    dirtyEnd_ = std::max(dirtyEnd_, end);
  }
}

bool GlyphCache::TakeDirtyRows(int& first, int& end) {
  if (dirtyFirst_ == dirtyEnd_) return false;
  first = dirtyFirst_;
  end = dirtyEnd_;
  dirtyFirst_ = dirtyEnd_ = 0;
  return true;
}

void GlyphCache::BeginFrame() {
  // The reset waits for a frame boundary because quads already built hold coordinates into the old
  // atlas. Metrics stay, as they do not depend on it.
  if (!overflowed_) return;
  overflowed_ = false;
  glyphs_.clear();
  packer_.Reset();
  std::fill(atlas_.pixels.begin(), atlas_.pixels.end(), uint8_t{0});
  MarkDirty(0, atlas_.height);
}

}  // namespace squall
