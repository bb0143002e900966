#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/model/mesh_data.h"
#include "platform/render/draw_list.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_stats.h"
#include "platform/render/sprite_id.h"

namespace squall {

// How much the renderer draws. Low is for software renderers: the world at half resolution with
// the interface still sharp, no shadow map (tornadoes keep their soft ground shadows), every
// other effect particle drawn twice the size. Auto picks Low on a software renderer, else Full.
enum class RenderQuality { Auto, Full, Low };

struct RendererSettings {
  // Folder holding fonts/DejaVuSans.ttf; when the font is not there, the system copy is used.
  std::string assetDir = SQUALL_SOURCE_DIR "/assets";
  std::string fontPath;  // overrides the font search when set
  int shadowMapSize = 2048;
  int glyphAtlasSize = 1024;
  int spriteAtlasSize = 1024;
  RenderQuality quality = RenderQuality::Auto;
};

// "auto", "full", "low"; false for anything else.
bool ParseRenderQuality(std::string_view text, RenderQuality* out);
const char* RenderQualityName(RenderQuality quality);

struct SpriteResult {
  SpriteId id = SpriteId::None;
  std::string error;

  explicit operator bool() const { return error.empty(); }
};

// Draws one DrawList per frame with OpenGL ES 3.0 into the current framebuffer: lit, fogged,
// shadowed meshes drawn instanced (copies of every mesh share a few draw calls a pass, however
// many meshes and copies are in view), particles, world text, then the interface in list order.
// Needs a current GL ES 3.0 context (Window makes one) for its whole life; not copyable.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles shaders, makes the atlases and built-in sprites, opens the font. Returns an error
  // message, or an empty string on success.
  std::string Open(const RendererSettings& settings = {});
  bool IsOpen() const;
  // Frees every GL object; call while the context is current. Open works again afterwards.
  void Close();
  // The GL renderer is a software one (llvmpipe, softpipe, SwiftShader).
  bool IsSoftware() const;
  // The same for the current context, before any renderer is opened on it.
  static bool ContextIsSoftware();
  // The quality in use: never Auto once open.
  RenderQuality Quality() const;
  // Changes it from the next frame on (Auto is ignored); multisampling stays as the window has it.
  void SetQuality(RenderQuality quality);

  // Uploads a mesh once; the id stays valid for the renderer's life. An empty mesh gets an id
  // that draws nothing.
  MeshId UploadMesh(const MeshData& mesh);

  // Sprites: the built-ins ("white", "circle", "ring", "rounded", "arrow", "joystick-bg",
  // "joystick-knob", "soft") and any loaded ones, by name; None when unknown.
  SpriteId FindSprite(std::string_view name) const;
  // Loads an image file as a named sprite; `border` (left, bottom, right, top pixels) makes it
  // 9-sliced.
  SpriteResult LoadSprite(std::string_view name, const std::string& path,
                          glm::vec4 border = glm::vec4(0.0f));
  glm::ivec2 SpriteSize(SpriteId id) const;

  // Size in pixels of text as UiText draws it (width of the widest line, lines × line height).
  glm::vec2 MeasureText(std::string_view utf8, float pixelSize, float wrapWidth = 0.0f);

  // Draws the frame into a framebuffer of `framebufferSize` pixels (the window's drawable size).
  void Draw(const DrawList& list, glm::ivec2 framebufferSize);
  const RenderStats& Stats() const;

  // Waits until the GPU has finished everything submitted (benchmarks, timing a frame's GPU cost).
  void Finish() const;

  // Exactly what was drawn, top row first (as image files store it). Call before swapping.
  PixelImage ReadPixels() const;
  // ReadPixels saved as a PNG; returns an error naming the file, or an empty string.
  std::string SavePng(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
