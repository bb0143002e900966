/*
 * Draws a frame's DrawList with OpenGL ES: shadow map, opaque world, blended world, then labels on
 * top and the interface. Renderer is a thin shell round Impl, which owns the atlases, the passes
 * and the GL textures. Each Draw computes FrameUniforms, lets Build cull and fill CPU-side
 * buffers, and then lets Submit upload and draw them. That order matters, because building text
 * can add glyphs that must reach the texture before drawing. GL work needs a current context,
 * including the destruction of GL objects.
 */
#include "platform/render/renderer.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <utility>

#include <GLES3/gl3.h>
#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/device/log.h"
#include "platform/render/font.h"
#include "platform/render/frustum.h"
#include "platform/render/gl/body_pass.h"
#include "platform/render/gl/frame_uniforms.h"
#include "platform/render/gl/gl_object.h"
#include "platform/render/gl/mesh_pass.h"
#include "platform/render/gl/particle_pass.h"
#include "platform/render/gl/quad_pass.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/gl/shadow_map.h"
#include "platform/render/glyph_cache.h"
#include "platform/render/quad_builder.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/text_layout.h"

namespace squall {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// An explicit path wins, then the shipped font if it exists, then the system one. Neither the
// explicit nor the system path is checked here; a bad one surfaces as an error from font.Open.
std::string FindFont(const RendererSettings& settings) {
  if (!settings.fontPath.empty()) return settings.fontPath;
  const std::string shipped = settings.assetDir + "/fonts/DejaVuSans.ttf";
  return std::filesystem::exists(shipped) ? shipped : kSystemFont;
}

GlTexture MakeTexture(GLint internalFormat, GLenum format, const PixelImage& image) {
  GlTexture texture = GlTexture::Create();
  glBindTexture(GL_TEXTURE_2D, texture.Id());
  // Rows of the one-channel glyph atlas need not be a multiple of the default 4 bytes long, so GL
  // must be told they are tightly packed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.width, image.height, 0, format,
               GL_UNSIGNED_BYTE, image.pixels.data());
  // GL's default minifying filter expects mipmaps; with none uploaded, the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// Looks for known software rasterisers in the driver's renderer string, matching case. Without a
// current context the string is null and the answer is false.
bool SoftwareRenderer() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name == nullptr) return false;
  const std::string_view renderer(name);
  for (std::string_view mark : {"llvmpipe", "softpipe", "SwiftShader", "Software"}) {
    if (renderer.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// The world drawn at a fraction of the window's resolution, then stretched onto it.
class SceneTarget {
 public:
  SceneTarget() = default;
  // depth_ is a bare GL name deleted by the destructor, so a copy would delete it twice.
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;
  ~SceneTarget() {
    if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  }
  // Builds only the program and vertex array. The attachments wait for the first Bind, so a
  // renderer that stays at full quality does not allocate them.
  std::string Open() {
    if (auto error = program_.Build("upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment);
        !error.empty()) {
      return error;
    }
    uScene_ = program_.Uniform("uScene");
    vao_ = GlVertexArray::Create();
    return {};
  }
  // Storage is remade only when the size changes. size_ starts at zero, so the first Bind creates
  // it.
  void Bind(glm::ivec2 size) {
    if (size != size_) Make(size);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
    glViewport(0, 0, size.x, size.y);
  }
  // Leaves the window framebuffer bound at full size with blending on, ready for the labels and
  // interface. The caller must have turned depth testing and culling off.
  void DrawTo(glm::ivec2 windowSize) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    // The scene replaces the window's pixels, whatever alpha it ended up with.
    glDisable(GL_BLEND);
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_.Id());
    glUniform1i(uScene_, 0);
    glBindVertexArray(vao_.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_BLEND);
  }

 private:
  // Object names are created once and reused; a resize only gives them new storage.
  void Make(glm::ivec2 size) {
    size_ = size;
    if (!framebuffer_) framebuffer_ = GlFramebuffer::Create();
    if (!color_) color_ = GlTexture::Create();
    if (depth_ == 0) glGenRenderbuffers(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, color_.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.Id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }

  GlProgram program_;
  GlVertexArray vao_;
  GLint uScene_ = -1;
  GlFramebuffer framebuffer_;
  GlTexture color_;
  // Zero means not created yet.
  GLuint depth_ = 0;
  glm::ivec2 size_{0};
};

// Where the shadowed area goes when it follows the camera: the ground point in view.
glm::vec3 ShadowCenter(const DrawList& list) {
  const ShadowSettings& s = list.shadows;
  if (!s.followCamera) return s.center;
  const ViewCamera& camera = list.camera;
  const glm::vec3 forward = camera.Forward();
  // Used when the camera looks level or upwards and never meets the ground ahead.
  float reach = s.radius;
  // Distance along the view ray to y = 0: a camera 10 up with forward.y -0.5 reaches it after 20.
  // Shallow angles would put that point very far off, so it is capped at twice the radius.
  if (forward.y < -0.05f) reach = std::min(-camera.position.y / forward.y, s.radius * 2.0f);
  // A camera below the ground looking down gives a negative distance, which becomes zero.
  return camera.position + forward * std::max(reach, 0.0f);
}

}  // namespace

// All renderer state, replaced whole by Open and Close. The declaration order matters: glyphs
// refers to font, and quads refers to both sprites and glyphs, so each must be declared after, and
// destroyed before, what it refers to.
struct Renderer::Impl {
  // Ranges of the quad buffer, in drawing order.
  struct QuadRange {
    // Counted in quads, not vertices.
    size_t first = 0;
    size_t count = 0;
  };

  RendererSettings settings;
  Font font;
  std::unique_ptr<GlyphCache> glyphs;
  std::unique_ptr<SpriteAtlas> sprites;
  std::unique_ptr<QuadBuilder> quads;
  // Separate from the layout inside QuadBuilder, so measuring text does not disturb what that one
  // is about to emit.
  TextLayout measureLayout;
  MeshPass meshPass;
  ParticlePass particlePass;
  BodyPass bodyPass;
  QuadPass quadPass;
  ShadowMap shadowMap;
  GlTexture spriteTexture;
  GlTexture glyphTexture;
  RenderStats stats;
  glm::ivec2 framebufferSize{0};
  QuadRange blobs, depthTexts, topTexts, ui;
  SceneTarget sceneTarget;
  // Never Auto: Open resolves it and SetQuality ignores it.
  RenderQuality quality = RenderQuality::Full;
  bool software = false;
  bool open = false;
  // Remembers a failure so that it is logged once and not retried every frame.
  bool shadowMapFailed = false;

  std::string Open(const RendererSettings& s);
  bool HasShadowMap();
  FrameUniforms Frame(const DrawList& list, glm::ivec2 size, bool shadows) const;
  void Build(const DrawList& list, const FrameUniforms& frame, bool shadows);
  void UploadAtlases();
  void Submit(const DrawList& list, const FrameUniforms& frame, bool shadows);
  // Runs `add` and returns the span of quads it appended, which may be empty.
  template <typename Fn>
  QuadRange Range(Fn&& add) {
    const size_t first = quads->QuadCount();
    add();
    return {first, quads->QuadCount() - first};
  }
};

// Returns at the first error with `open` still false, so the public methods that check it refuse
// to work on a half-built Impl.
std::string Renderer::Impl::Open(const RendererSettings& s) {
  settings = s;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) return "renderer: no current GL context (open a Window first)";
  const std::string fontPath = FindFont(settings);
  if (auto error = font.Open(fontPath); !error.empty()) return "renderer: " + error;
  glyphs = std::make_unique<GlyphCache>(font, settings.glyphAtlasSize);
  sprites = std::make_unique<SpriteAtlas>(settings.spriteAtlasSize);
  quads = std::make_unique<QuadBuilder>(*sprites, *glyphs);
  // The braced list is evaluated in full before the loop starts, so every pass is opened, in this
  // order, even if an earlier one failed; the first error is the one reported.
  for (auto error : {meshPass.Open(), particlePass.Open(), bodyPass.Open(), quadPass.Open(),
                     sceneTarget.Open()}) {
    if (!error.empty()) return "renderer: " + error;
  }
  software = SoftwareRenderer();
  quality = settings.quality != RenderQuality::Auto ? settings.quality
            : software                              ? RenderQuality::Low
                                                    : RenderQuality::Full;
  // The shadow map is big (a 2048² depth texture) and low quality never draws it: it is made
  // when a quality that draws it is first used, and here already when that is the start.
  if (quality != RenderQuality::Low) {
    if (auto error = shadowMap.Open(settings.shadowMapSize); !error.empty()) {
      return "renderer: " + error;
    }
  }
  spriteTexture = MakeTexture(GL_RGBA8, GL_RGBA, sprites->Pixels());
  glyphTexture = MakeTexture(GL_R8, GL_RED, glyphs->Atlas());
  // The texture was just made from the whole page, so the pending flag is cleared to spare the
  // first frame a second upload.
  sprites->TakeDirty();
  open = true;
  return {};
}

// Creates the map on first need, for a renderer that started in low quality and was switched up
// later.
bool Renderer::Impl::HasShadowMap() {
  if (shadowMap.IsOpen()) return true;
  if (shadowMapFailed) return false;
  if (auto error = shadowMap.Open(settings.shadowMapSize); !error.empty()) {
    Log::Error("renderer: " + error + "; drawing without shadows");
    shadowMapFailed = true;
    return false;
  }
  return true;
}

FrameUniforms Renderer::Impl::Frame(const DrawList& list, glm::ivec2 size, bool shadows) const {
  FrameUniforms frame;
  const ViewCamera& camera = list.camera;
  // Draw has already rejected a zero height.
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  frame.viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  frame.cameraPosition = camera.position;
  frame.cameraRight = camera.Right();
  frame.cameraUp = camera.Up();
  // Points into the DrawList, so the uniforms must not outlive it.
  frame.lighting = &list.lighting;
  frame.lightDirection = glm::normalize(list.lighting.direction);
  const Lighting& light = list.lighting;
  // Stored as start and inverse length so no division is left for later: 50 to 150 becomes {50,
  // 0.01}. An end at or before the start leaves the default fog.
  if (light.fogEnd > light.fogStart)
    frame.fog = {light.fogStart, 1.0f / (light.fogEnd - light.fogStart)};
  frame.shadowTexture = shadowMap.Texture();
  frame.spriteTexture = spriteTexture.Id();
  frame.glyphTexture = glyphTexture.Id();
  if (shadows) {
    const float radius = list.shadows.radius;
    frame.lightViewProjection =
        shadowMap.LightViewProjection(ShadowCenter(list), radius, frame.lightDirection);
    // Maps clip space -1…1 to texture space 0…1 on all three axes: -1 goes to 0, and 1 goes to 0.5
    // + 0.5.
    const glm::mat4 toTexture =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    frame.shadowMatrix = toTexture * frame.lightViewProjection;
    frame.shadowStrength = list.shadows.strength;
    frame.shadowTexel = glm::vec2(1.0f / static_cast<float>(shadowMap.Size()));
    // One and a half shadow texels in world units: radius 32 on a 2048 map gives 64 / 2048 × 1.5,
    // about 0.047.
    frame.normalOffset = 2.0f * radius / static_cast<float>(shadowMap.Size()) * 1.5f;
  }
  return frame;
}

void Renderer::Impl::Build(const DrawList& list, const FrameUniforms& frame, bool shadows) {
  const Frustum view = Frustum::FromMatrix(frame.viewProjection);
  const Frustum light = Frustum::FromMatrix(frame.lightViewProjection);
  // Without shadows no light frustum is passed, as the light matrix was not computed.
  meshPass.Build(list.meshes, view, shadows ? &light : nullptr, stats);
  particlePass.Build(list, *sprites, stats, quality == RenderQuality::Low ? 2 : 1);
  bodyPass.Build(list);
  quads->Clear();
  const glm::vec2 viewport{framebufferSize};
  // All four ranges go into one vertex array, so Submit uploads once and draws slices of it.
  blobs = Range([&] {
    for (const BlobShadow& blob : list.blobShadows) quads->AddBlobShadow(blob);
  });
  depthTexts = Range([&] {
    for (const WorldText& text : list.texts) {
      if (!text.onTop) quads->AddWorldText(text, list.camera, viewport);
    }
  });
  // The texts are walked a second time so that each range stays contiguous.
  topTexts = Range([&] {
    for (const WorldText& text : list.texts) {
      if (text.onTop) quads->AddWorldText(text, list.camera, viewport);
    }
  });
  // List order is kept, so later elements cover earlier ones.
  ui = Range([&] {
    for (const UiElement& element : list.ui) {
      std::visit(
          [&](const auto& e) {
            // Whatever is not a UiQuad is handed to AddUiText, so a new kind of UiElement needs
            // its own branch here.
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, UiQuad>) {
              quads->AddUiQuad(e);
            } else {
              quads->AddUiText(e);
            }
          },
          element);
    }
  });
}

void Renderer::Impl::UploadAtlases() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int first = 0, end = 0;
  if (glyphs->TakeDirtyRows(first, end)) {
    const PixelImage& atlas = glyphs->Atlas();
    glBindTexture(GL_TEXTURE_2D, glyphTexture.Id());
    // Whole rows are sent, so the source is one contiguous block: dirty rows 12 to 20 upload 8
    // rows starting at row 12.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.width, end - first, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.At(0, first));
  }
  if (sprites->TakeDirty()) {
    const PixelImage& page = sprites->Pixels();
    glBindTexture(GL_TEXTURE_2D, spriteTexture.Id());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.width, page.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    page.pixels.data());
  }
}

void Renderer::Impl::Submit(const DrawList& list, const FrameUniforms& frame, bool shadows) {
  // Has to follow Build, which rasterises the glyphs this frame uses.
  UploadAtlases();
  meshPass.UploadInstances();
  quadPass.Upload(quads->Vertices());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  if (shadows) {
    // Casters draw both sides with a slope-scaled offset: thin props still cast, and lit
    // surfaces do not shadow themselves.
    shadowMap.BeginCasters();
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes caster depths away from the light, more on steep slopes, and is switched off again
    // before the visible world is drawn.
    glPolygonOffset(2.0f, 4.0f);
    meshPass.DrawShadowCasters(frame, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  const bool reduced = quality == RenderQuality::Low;
  if (reduced) {
    // Half the window each way, a quarter of the pixels; the floor of 1 keeps a one-pixel-wide
    // window from giving an empty target.
    sceneTarget.Bind(glm::max(framebufferSize / 2, glm::ivec2(1)));
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
  }
  const glm::vec4 clear = list.clearColor;
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  // glClear obeys the depth mask, so writing must be on or the old depths would remain.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Opaque meshes. Our faces wind counter-clockwise about their outward normal in a left-handed
  // world, which the projection turns into clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  meshPass.DrawOpaque(frame, stats);

  // Everything after this blends and leaves the depth buffer as the opaque world made it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);  // blob shadows lie on the ground without fighting it
  glDisable(GL_CULL_FACE);
  quadPass.Draw(blobs.first, blobs.count, frame.viewProjection, frame, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Translucent meshes hide their back faces; the bodies, sprites and text after them are drawn
  // from both sides.
  glEnable(GL_CULL_FACE);
  meshPass.DrawTranslucent(frame, stats);
  glDisable(GL_CULL_FACE);
  // Funnel bodies under the sprites: debris whirled round a funnel reads in front of its dust.
  bodyPass.Draw(frame, stats);
  particlePass.Draw(frame, stats);
  // Restores ordinary alpha blending for the text, whatever blend function the passes above left
  // set.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  quadPass.Draw(depthTexts.first, depthTexts.count, frame.viewProjection, frame, stats);
  // Must come before the upscale and the top labels: at low quality the scene's depth lives in its
  // own target, and the window's depth buffer was not cleared this frame.
  glDisable(GL_DEPTH_TEST);
  if (reduced) {
    // The world is stretched onto the window; labels on top and the interface stay sharp.
    sceneTarget.DrawTo(framebufferSize);
  }
  quadPass.Draw(topTexts.first, topTexts.count, frame.viewProjection, frame, stats);

  // The interface, in screen pixels from the lower-left corner.
  const glm::mat4 screen = glm::ortho(0.0f, static_cast<float>(framebufferSize.x), 0.0f,
                                      static_cast<float>(framebufferSize.y), -1.0f, 1.0f);
  // Same buffer as the world quads, but with a pixel-space projection in place of the camera's.
  quadPass.Draw(ui.first, ui.count, screen, frame, stats);
  // Leaves depth writes enabled, as the next frame or other GL code would expect by default.
  glDepthMask(GL_TRUE);
}

// impl_ exists from construction on, so the accessors can use it without a null check.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::string Renderer::Open(const RendererSettings& settings) {
  // Starting from a new Impl allows reopening, and drops meshes, sprites and any quality set
  // before this call.
  impl_ = std::make_unique<Impl>();
  return impl_->Open(settings);
}

bool Renderer::IsOpen() const {
  return impl_->open;
}

void Renderer::Close() {
  // Destroys the old GL objects, so the context must still be current.
  impl_ = std::make_unique<Impl>();
}

bool Renderer::IsSoftware() const {
  return impl_->software;
}

bool Renderer::ContextIsSoftware() {
  return SoftwareRenderer();
}

RenderQuality Renderer::Quality() const {
  return impl_->quality;
}

void Renderer::SetQuality(RenderQuality quality) {
  // Auto is ignored because it is resolved only in Open. The change takes effect at the next Draw.
  if (quality != RenderQuality::Auto) impl_->quality = quality;
}

// Accepts exact lower-case names; on no match `out` is left untouched.
bool ParseRenderQuality(std::string_view text, RenderQuality* out) {
  static constexpr std::pair<std::string_view, RenderQuality> kNames[] = {
      {"auto", RenderQuality::Auto}, {"full", RenderQuality::Full}, {"low", RenderQuality::Low}};
  for (const auto& [name, quality] : kNames) {
    if (text == name) {
      *out = quality;
      return true;
    }
  }
  return false;
}

const char* RenderQualityName(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::Auto:
      return "auto";
    case RenderQuality::Full:
      return "full";
    case RenderQuality::Low:
      return "low";
  }
  return "auto";
}

MeshId Renderer::UploadMesh(const MeshData& mesh) {
  return impl_->open ? impl_->meshPass.Upload(mesh) : MeshId::None;
}

SpriteId Renderer::FindSprite(std::string_view name) const {
  return impl_->open ? impl_->sprites->Find(name) : SpriteId::None;
}

SpriteResult Renderer::LoadSprite(std::string_view name, const std::string& path,
                                  glm::vec4 border) {
  SpriteResult result;
  if (!impl_->open) {
    result.error = path + ": the renderer is not open";
    return result;
  }
  PixelImage image;
  // An unreadable file skips Add. Add gets the same error string, so its own failure is reported
  // the same way.
  result.error = LoadPng(path, image);
  if (result.error.empty()) result.id = impl_->sprites->Add(name, image, border, result.error);
  return result;
}

glm::ivec2 Renderer::SpriteSize(SpriteId id) const {
  return impl_->open ? impl_->sprites->Info(id).size : glm::ivec2(0);
}

glm::vec2 Renderer::MeasureText(std::string_view utf8, float pixelSize, float wrapWidth) {
  if (!impl_->open) return glm::vec2(0.0f);
  // Shares the glyph cache and the size rounding with AddUiText, so the measured block matches
  // what is drawn.
  const TextBlock& block =
      impl_->measureLayout.Layout(*impl_->glyphs, utf8, static_cast<int>(std::lround(pixelSize)),
                                  wrapWidth, 0.0f, HAlign::Left);
  return {block.width, block.height};
}

void Renderer::Draw(const DrawList& list, glm::ivec2 framebufferSize) {
  Impl& impl = *impl_;
  // Reset before the early return, so a skipped frame reports zeros rather than the previous
  // counts.
  impl.stats = {};
  if (!impl.open || framebufferSize.x <= 0 || framebufferSize.y <= 0) return;
  const auto start = Clock::now();
  impl.framebufferSize = framebufferSize;
  // Before any text is laid out, since it may clear the atlas that this frame's coordinates will
  // point into.
  impl.glyphs->BeginFrame();
  // HasShadowMap comes last so that short-circuiting avoids creating the map when shadows are off
  // or quality is low.
  const bool shadows = list.shadows.enabled && list.shadows.strength > 0 &&
                       list.shadows.radius > 0 && impl.quality != RenderQuality::Low &&
                       impl.HasShadowMap();
  const FrameUniforms frame = impl.Frame(list, framebufferSize, shadows);
  impl.Build(list, frame, shadows);
  const auto built = Clock::now();
  impl.Submit(list, frame, shadows);
  const auto submitted = Clock::now();
  // Both are CPU times; the GPU may still be working when Submit returns.
  impl.stats.buildMs = Milliseconds(built - start);
  impl.stats.submitMs = Milliseconds(submitted - built);
}

const RenderStats& Renderer::Stats() const {
  return impl_->stats;
}

void Renderer::Finish() const {
  // Blocks until the GPU has completed all issued work.
  glFinish();
}

PixelImage Renderer::ReadPixels() const {
  // The size of the last Draw that was not skipped; before one, it is zero and the result is an
  // empty image.
  const glm::ivec2 size = impl_->framebufferSize;
  if (size.x <= 0 || size.y <= 0) return {};
  PixelImage image(size.x, size.y, 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  image.FlipRows();  // GL reads the bottom row first
  return image;
}

std::string Renderer::SavePng(const std::string& path) const {
  // The qualifier is needed because this method hides the free function of the same name. If
  // nothing has been drawn, the empty image becomes that function's error.
  return squall::SavePng(path, ReadPixels());
}

}  // namespace squall
