#pragma once

namespace squall {

// The size of what the player sees, in pixels. The window backend sets it (the drawable size);
// headless runs use --width/--height (default 1280 × 720).
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace squall
