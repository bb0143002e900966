/*
 * Copies named RGBA sprites into one page image and records where each landed. Add asks the packer
 * for a spot, blits the pixels with a one-pixel rim, stores the UVs under a new or existing id and
 * raises the dirty flag, which TakeDirty hands over once. Ids are indices into sprites_, so its
 * order must not change.
 */
#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/render/procedural_sprites.h"

namespace squall {
namespace {

// Each sprite gets a copy of its own edge pixels around it, so filtering at its border never
// picks up a neighbour's colours.
constexpr int kPadding = 2;

}  // namespace

SpriteAtlas::SpriteAtlas(int pageSize) : page_(pageSize, pageSize, 4), packer_(pageSize, kPadding) {
  std::string ignored;
  // The first sprite that goes in takes id 0, the value of SpriteId::White and the entry Info
  // falls back on, so table order matters.
  for (const BuiltInSprite& sprite : kBuiltInSprites)
    Add(sprite.name, sprite.make(), sprite.border, ignored);
}

SpriteId SpriteAtlas::Add(std::string_view name, const PixelImage& rgba, glm::vec4 border,
                          std::string& error) {
  if (rgba.Empty() || rgba.channels != 4) {
    error = std::string(name) + ": sprite image is empty or not RGBA";
    return SpriteId::None;
  }
  const auto corner = packer_.Insert(rgba.width, rgba.height);
  if (!corner) {
    error = std::string(name) + ": sprite atlas is full (" + std::to_string(rgba.width) + "x" +
            std::to_string(rgba.height) + " does not fit)";
    return SpriteId::None;
  }
  Blit(rgba, *corner);
  const float page = static_cast<float>(page_.width);
  SpriteInfo info;
  // PixelImage rows run top first, the atlas is uploaded as is, so v grows downwards in the page.
  info.uvMin = glm::vec2(corner->x, corner->y + rgba.height) / page;
  info.uvMax = glm::vec2(corner->x + rgba.width, corner->y) / page;
  info.size = {rgba.width, rgba.height};
  info.border = border;
  SpriteId id;
  if (auto it = names_.find(name); it != names_.end()) {
    id = it->second;
    // A known name keeps its id, so holders of that id get the new image; the old area stays
    // occupied.
    sprites_[static_cast<size_t>(id)] = info;
  } else {
    id = static_cast<SpriteId>(sprites_.size());
    sprites_.push_back(info);
    names_.emplace(std::string(name), id);
  }
  dirty_ = true;
  return id;
}

void SpriteAtlas::Blit(const PixelImage& rgba, glm::ivec2 corner) {
  // Runs one pixel past each side with the source clamped to its edge. The packer's padding of 2
  // keeps these writes inside the page and off neighbouring rims.
  for (int y = -1; y <= rgba.height; ++y) {
    const int sy = std::clamp(y, 0, rgba.height - 1);
    for (int x = -1; x <= rgba.width; ++x) {
      const int sx = std::clamp(x, 0, rgba.width - 1);
      std::memcpy(page_.At(corner.x + x, corner.y + y), rgba.At(sx, sy), 4);
    }
  }
}

SpriteId SpriteAtlas::Find(std::string_view name) const {
  auto it = names_.find(name);
  return it == names_.end() ? SpriteId::None : it->second;
}

const SpriteInfo& SpriteAtlas::Info(SpriteId id) const {
  const auto index = static_cast<size_t>(id);
  return index < sprites_.size() ? sprites_[index] : sprites_.front();
}

bool SpriteAtlas::TakeDirty() {
  const bool dirty = dirty_;
  dirty_ = false;
  return dirty;
}

}  // namespace squall
