/*
 * Stores the screen size and reserved strips in plain globals that the setters filter and the
 * getters return.
 */
#include "platform/device/screen.h"

namespace squall {

namespace {
int gWidth = 1280;
int gHeight = 720;
float gReservedBottom = 0.0f;
float gReservedTop = 0.0f;
}  // namespace

int Screen::width() {
  return gWidth;
}
int Screen::height() {
  return gHeight;
}

// The sides are checked separately: SetSize(0, 900) keeps the width and changes the height.
void Screen::SetSize(int width, int height) {
  if (width > 0) gWidth = width;
  if (height > 0) gHeight = height;
}

float Screen::reservedBottom() {
  return gReservedBottom;
}
float Screen::reservedTop() {
  return gReservedTop;
}

void Screen::SetReservedEdges(float bottom, float top) {
  // A NaN fails the comparison and becomes 0 too.
  gReservedBottom = bottom > 0.0f ? bottom : 0.0f;
  gReservedTop = top > 0.0f ? top : 0.0f;
}

}  // namespace squall
