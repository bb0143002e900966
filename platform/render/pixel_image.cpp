/*
 * Holds raw 8-bit pixels and moves them to and from image files through stb. Errors come back as
 * text, with an empty string for success.
 */
#include "platform/render/pixel_image.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace squall {

PixelImage::PixelImage(int w, int h, int c)
    : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {}

void PixelImage::FlipRows() {
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  // Swaps rows from both ends inwards: with 5 rows, 0↔4 and 1↔3, leaving row 2 in place.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
                     pixels.begin() + bottom * rowBytes);
  }
}

std::string LoadPng(const std::string& path, PixelImage& out) {
  int w = 0, h = 0, fileChannels = 0;
  // The final 4 makes stb expand any file to RGBA, so fileChannels is not consulted. On failure
  // `out` keeps its old contents.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &fileChannels, 4);
  if (!data) return path + ": cannot be read as an image (" + stbi_failure_reason() + ")";
  out = PixelImage(w, h, 4);
  std::memcpy(out.pixels.data(), data, out.pixels.size());
  stbi_image_free(data);
  return {};
}

std::string SavePng(const std::string& path, const PixelImage& image) {
  if (image.Empty()) return path + ": nothing to save (empty image)";
  // The last argument is the row stride in bytes; rows are tightly packed.
  const int ok = stbi_write_png(path.c_str(), image.width, image.height, image.channels,
                                image.pixels.data(), image.width * image.channels);
  return ok ? std::string() : path + ": cannot be written";
}

}  // namespace squall
