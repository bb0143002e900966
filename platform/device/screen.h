#pragma once

namespace squall {

// The size of what the player sees, in pixels. The window backend sets it (the drawable size);
// headless runs use --width/--height (default 1280 × 720).
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
  // Interface sizes given in pixels are for a screen whose shorter side is this long; they scale
  // with that side.
  static constexpr float kReferenceSide = 720.0f;

  // Strips along the bottom and top edge that something drawn over the scene (an ad banner)
  // keeps for itself, in pixels; the interface lays out in the rest.
  static float reservedBottom();
  static float reservedTop();
  static void SetReservedEdges(float bottom, float top);
};

}  // namespace squall
