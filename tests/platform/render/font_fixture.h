#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/font.h"
#include "platform/render/glyph_cache.h"

namespace squall {

// The shipped font and a glyph cache over it, for tests of text without GL.
class FontFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(SQUALL_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf";
    ASSERT_EQ(font_.Open(path), "");
    glyphs_ = std::make_unique<GlyphCache>(font_, 1024);
  }

  Font font_;
  std::unique_ptr<GlyphCache> glyphs_;
};

}  // namespace squall
