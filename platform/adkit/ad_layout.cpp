/*
 * Turns a screen size into pixel rectangles, measured from the lower-left corner, for the banner
 * strip, the full-screen buttons and the test suite's rows. Sizes scale with the short side of the
 * screen, and the banner, Close and Skip have a pixel minimum for small screens. Nothing is
 * stored, so the same size gives the same rectangles.
 */
#include "platform/adkit/ad_layout.h"

#include <algorithm>

namespace squall {

namespace {

float Unit(float width, float height) {
  return std::min(width, height) / 100.0f;  // one hundredth of the short side
}

}  // namespace

float AdLayout::BannerHeight(float width, float height) {
  return std::max(50.0f, 12.0f * Unit(width, height));
}

AdRect AdLayout::Banner(float width, float height, bool top) {
  const float h = BannerHeight(width, height);
  return {0.0f, top ? height - h : 0.0f, width, h};
}

AdRect AdLayout::CloseButton(float width, float height) {
  const float u = Unit(width, height);
  const float side = std::max(44.0f, 11.0f * u);
  return {width - side - 3.0f * u, height - side - 3.0f * u, side, side};
}

AdRect AdLayout::SkipButton(float width, float height) {
  const float u = Unit(width, height);
  const float w = std::max(120.0f, 34.0f * u);
  const float h = std::max(44.0f, 11.0f * u);
  return {width - w - 3.0f * u, 4.0f * u, w, h};
}

AdRect AdLayout::SuiteRow(float width, float height, int index) {
  const float u = Unit(width, height);
  const float w = std::min(width - 8.0f * u, 110.0f * u);
  const float h = 17.0f * u;
  const float top = height - 22.0f * u;
  // Rows run downwards: on 1000 × 2000 the unit is 10, so row 0 has y = 1580 and row 1 y = 1380.
  return {(width - w) / 2.0f, top - static_cast<float>(index + 1) * (h + 3.0f * u), w, h};
}

AdRect AdLayout::SuiteFetch(const AdRect& row) {
  const float pad = row.height * 0.15f;
  const float w = row.width * 0.2f;
  // Leaves room on the right for SuiteShow's button, so both must use the same width and pad.
  return {row.x + row.width - 2.0f * w - 2.0f * pad, row.y + pad, w, row.height - 2.0f * pad};
}

AdRect AdLayout::SuiteShow(const AdRect& row) {
  const float pad = row.height * 0.15f;
  const float w = row.width * 0.2f;
  return {row.x + row.width - w - pad, row.y + pad, w, row.height - 2.0f * pad};
}

}  // namespace squall
