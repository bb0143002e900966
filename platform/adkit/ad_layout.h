#pragma once

#include "platform/adkit/ad_screen.h"

namespace squall {

// Where the kit's own pieces sit on a screen of `width` × `height` pixels: one place for the
// drawer and the hit tests.
struct AdLayout {
  static float BannerHeight(float width, float height);
  static AdRect Banner(float width, float height, bool top);
  static AdRect CloseButton(float width, float height);
  static AdRect SkipButton(float width, float height);
  // The test suite: row `index` of `rows`, and its Fetch and Show buttons.
  static AdRect SuiteRow(float width, float height, int index);
  static AdRect SuiteFetch(const AdRect& row);
  static AdRect SuiteShow(const AdRect& row);
};

}  // namespace squall
