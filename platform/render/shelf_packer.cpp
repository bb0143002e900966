/*
 * Fills a square page with horizontal shelves, each filled from left to right. Insert pads the
 * rectangle, picks a shelf or opens one below the last, then advances its used width, so a failed
 * Insert changes nothing.
 */
#include "platform/render/shelf_packer.h"

namespace squall {

ShelfPacker::ShelfPacker(int pageSize, int padding) : pageSize_(pageSize), padding_(padding) {}

void ShelfPacker::Reset() {
  shelves_.clear();
  nextShelfY_ = 0;
}

std::optional<glm::ivec2> ShelfPacker::Insert(int w, int h) {
  const int pw = w + 2 * padding_;
  const int ph = h + 2 * padding_;
  if (pw > pageSize_ || ph > pageSize_) return std::nullopt;
  // The lowest shelf that is tall enough, but not wastefully so, keeps sizes together.
  Shelf* best = nullptr;
  for (Shelf& shelf : shelves_) {
    const bool fits = shelf.height >= ph && shelf.usedWidth + pw <= pageSize_;
    // With ph = 12, shelves up to 20 high qualify (12 + 6 + 2).
    if (fits && shelf.height <= ph + ph / 2 + 2 && (!best || shelf.height < best->height)) {
      best = &shelf;
    }
  }
  if (!best) {
    if (nextShelfY_ + ph > pageSize_) return std::nullopt;
    shelves_.push_back({nextShelfY_, ph, 0});
    nextShelfY_ += ph;
    best = &shelves_.back();
  }
  const glm::ivec2 corner{best->usedWidth + padding_, best->y + padding_};
  best->usedWidth += pw;
  return corner;
}

}  // namespace squall
