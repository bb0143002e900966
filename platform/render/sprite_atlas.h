#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/pixel_image.h"
#include "platform/render/shelf_packer.h"
#include "platform/render/sprite_id.h"

namespace squall {

struct SpriteInfo {
  glm::vec2 uvMin{0.0f};   // atlas coordinates of the sprite's bottom-left corner
  glm::vec2 uvMax{0.0f};   // and of its top-right corner
  glm::ivec2 size{0};      // pixels
  glm::vec4 border{0.0f};  // 9-slice borders in pixels: left, bottom, right, top (0 = not sliced)
};

// Every sprite packed into one RGBA page, so a whole interface draws from one texture. Starts
// with the built-in sprites ("white", "circle", "ring", "rounded", "arrow", "joystick-bg",
// "joystick-knob", "soft").
class SpriteAtlas {
 public:
  explicit SpriteAtlas(int pageSize);

  // Adds (or replaces the pixels' owner of) a named sprite; None with `error` set when the page
  // is full or the image is empty.
  SpriteId Add(std::string_view name, const PixelImage& rgba, glm::vec4 border, std::string& error);
  SpriteId Find(std::string_view name) const;
  // The white sprite for an unknown id, so a stale id draws a plain quad rather than garbage.
  const SpriteInfo& Info(SpriteId id) const;
  size_t Count() const { return sprites_.size(); }

  const PixelImage& Pixels() const { return page_; }
  // True once after any sprite was added.
  bool TakeDirty();

 private:
  void Blit(const PixelImage& rgba, glm::ivec2 corner);

  PixelImage page_;
  ShelfPacker packer_;
  std::vector<SpriteInfo> sprites_;
  std::map<std::string, SpriteId, std::less<>> names_;
  bool dirty_ = true;
};

}  // namespace squall
