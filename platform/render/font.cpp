/*
 * Turns code points into metrics, kerning and coverage bitmaps through one FreeType face. Until
 * Open succeeds, these queries return zeros or false. The face holds a single current pixel size
 * and glyph slot, shared by the calls, so each call that takes a size selects it before reading.
 * FreeType's 26.6 fixed-point results are divided by 64 to give pixels.
 */
#include "platform/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace squall {

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int currentSize = 0;

  // The face belongs to the library, so it goes first; either may still be null.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::string Font::Open(const std::string& path) {
  // A fresh Impl closes any earlier face and zeroes currentSize, so the next UseSize reaches the
  // new face.
  impl_ = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl_->library) != 0) return "FreeType cannot start";
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
    impl_->face = nullptr;
    return path + ": cannot be opened as a font";
  }
  return {};
}

bool Font::IsOpen() const {
  return impl_->face != nullptr;
}

// Needs an open face; callers check IsOpen first.
void Font::UseSize(int pixelSize) {
  // Switching sizes costs a little; glyphs are cached per size, so this is rare after warm-up.
  if (impl_->currentSize == pixelSize) return;
  FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
  impl_->currentSize = pixelSize;
}

FontMetrics Font::Metrics(int pixelSize) {
  if (!IsOpen()) return {};
  UseSize(pixelSize);
  const FT_Size_Metrics& m = impl_->face->size->metrics;
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

bool Font::HasGlyph(uint32_t codePoint) const {
  return IsOpen() && FT_Get_Char_Index(impl_->face, codePoint) != 0;
}

bool Font::Rasterise(uint32_t codePoint, int pixelSize, GlyphBitmap& out) {
  if (!IsOpen()) return false;
  const FT_UInt index = FT_Get_Char_Index(impl_->face, codePoint);
  // Index 0 is the face's missing-glyph shape, reported as failure instead of drawn.
  if (index == 0) return false;
  UseSize(pixelSize);
  // Light hinting keeps the designed shapes and snaps only vertically: crisp UI text at small
  // sizes without the squashed look of full hinting.
  if (FT_Load_Glyph(impl_->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
  const FT_GlyphSlot slot = impl_->face->glyph;
  out.size = {static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows)};
  out.bearing = {slot->bitmap_left, slot->bitmap_top};
  out.advance = static_cast<float>(slot->advance.x) / 64.0f;
  out.pitch = slot->bitmap.pitch;
  // Borrowed from the face's slot, so reopening or destroying the Font also invalidates it.
  out.pixels = slot->bitmap.buffer;
  return true;
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) {
  if (!IsOpen() || !FT_HAS_KERNING(impl_->face)) return 0.0f;
  UseSize(pixelSize);
  FT_Vector delta{};
  FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left),
                 FT_Get_Char_Index(impl_->face, right), FT_KERNING_DEFAULT, &delta);
  // A delta of -64 gives -1: the pair sits one pixel closer.
  return static_cast<float>(delta.x) / 64.0f;
}

}  // namespace squall
