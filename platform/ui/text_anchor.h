#pragma once

namespace squall {

// Where text sits in its box, stored as its number in scene files.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

}  // namespace squall
