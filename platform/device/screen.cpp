#include "platform/device/screen.h"

namespace squall {

namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int Screen::width() {
  return gWidth;
}
int Screen::height() {
  return gHeight;
}

void Screen::SetSize(int width, int height) {
  if (width > 0) gWidth = width;
  if (height > 0) gHeight = height;
}

}  // namespace squall
