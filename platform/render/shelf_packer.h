#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace squall {

// Packs rectangles into a square page row by row ("shelves"). Good for glyphs and small
// sprites, whose heights cluster; no rectangle is ever freed, only the whole page.
class ShelfPacker {
 public:
  explicit ShelfPacker(int pageSize, int padding = 1);

  // The top-left corner of a free w × h area (padding kept around it), or nothing when full.
  std::optional<glm::ivec2> Insert(int w, int h);
  void Reset();
  int PageSize() const { return pageSize_; }

 private:
  struct Shelf {
    int y;
    int height;
    int usedWidth;
  };
  int pageSize_;
  int padding_;
  int nextShelfY_ = 0;
  std::vector<Shelf> shelves_;
};

}  // namespace squall
