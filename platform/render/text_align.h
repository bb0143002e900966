#pragma once

namespace squall {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Where a block of text sits inside its rectangle.
struct TextAlign {
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;
};

}  // namespace squall
