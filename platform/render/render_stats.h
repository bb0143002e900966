#pragma once

#include <cstddef>

namespace squall {

// What the last Draw did.
struct RenderStats {
  int drawCalls = 0;
  size_t triangles = 0;
  size_t meshInstances = 0;  // after culling
  size_t particles = 0;
  size_t uiQuads = 0;   // sprite and glyph quads of the interface and world text
  double buildMs = 0;   // CPU time sorting, culling and filling buffers
  double submitMs = 0;  // CPU time issuing GL calls
};

}  // namespace squall
