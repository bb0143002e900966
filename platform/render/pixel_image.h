#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace squall {

// An 8-bit image in memory, rows stored top row first (as image files store them).
struct PixelImage {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 (coverage) or 4 (RGBA)
  std::vector<uint8_t> pixels;

  PixelImage() = default;
  PixelImage(int width, int height, int channels);

  uint8_t* At(int x, int y) { return pixels.data() + (y * width + x) * channels; }
  const uint8_t* At(int x, int y) const { return pixels.data() + (y * width + x) * channels; }
  bool Empty() const { return pixels.empty(); }
  void FlipRows();
};

// A 0..1 value as a byte, rounded and clamped.
inline uint8_t UnitToByte(float v) {
  const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Reads a PNG (or any format stb_image knows) as RGBA; returns an error naming the file.
std::string LoadPng(const std::string& path, PixelImage& out);

// Writes the image as PNG; returns an error naming the file.
std::string SavePng(const std::string& path, const PixelImage& image);

}  // namespace squall
