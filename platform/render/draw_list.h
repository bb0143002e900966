#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/fx/particle_motion.h"
#include "platform/render/sprite_id.h"
#include "platform/render/text_align.h"
#include "platform/render/view_camera.h"

namespace squall {

// One directional light, two-tone ambient light and linear fog.
struct Lighting {
  glm::vec3 direction{-0.35f, -1.0f, 0.45f};  // the way the light travels (need not be unit)
  glm::vec3 color{0.78f, 0.74f, 0.66f};
  glm::vec3 ambientSky{0.44f, 0.48f, 0.56f};     // ambient on faces pointing up
  glm::vec3 ambientGround{0.30f, 0.28f, 0.26f};  // ambient on faces pointing down
  glm::vec3 fogColor{0.62f, 0.78f, 0.90f};       // the default clear colour: a seamless horizon
  float fogStart = 60.0f;                        // distance from the camera where fog begins
  float fogEnd = 160.0f;  // and where it hides everything; fogEnd <= fogStart turns fog off
};

// Shadows cast by meshes from the directional light, into a square area around a centre.
struct ShadowSettings {
  bool enabled = true;
  // When set, the area centres on where the camera's view meets the ground (y = 0), or a point
  // ahead of the camera when it looks above the horizon; otherwise on `center`.
  bool followCamera = true;
  glm::vec3 center{0.0f};
  float radius = 40.0f;   // half the side of the shadowed area, world units
  float strength = 0.6f;  // 0 = no darkening, 1 = shadowed faces get ambient light only
};

// One drawn copy of an uploaded mesh. Drawn blended when the tint or a part colour is not opaque.
struct MeshInstance {
  MeshId mesh = MeshId::None;
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};  // multiplies the part colours
  bool castShadow = true;
};

// What drawing needs of one particle.
struct ParticleSprite {
  glm::vec3 position{0.0f};  // world space
  float size = 1.0f;         // diameter, world units
  glm::vec4 color{1.0f};
};

// A run of particles read in place from the caller's storage: any array of structs that have
// `position` (vec3), `size` (float) and `color` (vec4) members. Drawn as camera-facing sprites,
// blended, sorted far to near.
struct ParticleBatch {
  const std::byte* data = nullptr;
  size_t count = 0;
  size_t stride = 0;
  size_t positionOffset = 0;
  size_t sizeOffset = 0;
  size_t colorOffset = 0;
  SpriteId sprite = SpriteId::None;  // None: the built-in "soft" blob
  bool additive = false;             // adds light instead of covering (sparks, glows)

  template <typename T>
  static ParticleBatch Of(std::span<const T> items, SpriteId sprite = SpriteId::None) {
    ParticleBatch batch;
    batch.data = reinterpret_cast<const std::byte*>(items.data());
    batch.count = items.size();
    batch.stride = sizeof(T);
    batch.positionOffset = offsetof(T, position);
    batch.sizeOffset = offsetof(T, size);
    batch.colorOffset = offsetof(T, color);
    batch.sprite = sprite;
    return batch;
  }
};

// One particle effect drawn where it stands: its live births and the closed form's constants
// (particle_motion.h); the GPU works out every particle's place, size and fade. The births are
// read in place: they must stay alive until Draw returns.
struct ParticleEffect {
  ParticleParams params{};
  std::span<const ParticleBirth> births;
  double clock = 0;                  // the emitter's clock, that births' ages are read against
  SpriteId sprite = SpriteId::None;  // None: the built-in "soft" blob
  bool additive = false;
  // Above 0: a funnel drawn as one translucent body (funnel_body.h) instead of sprites, each of
  // its walls this opaque.
  float bodyOpacity = 0;
};

// A soft dark disc on the ground under something that casts no mesh shadow (a tornado), or
// with a sprite and colour of its own a mark on the ground (the ring round the player).
struct BlobShadow {
  glm::vec3 position{0.0f};  // centre on the ground
  float radius = 1.0f;
  float opacity = 0.5f;
  glm::vec3 color{0.0f};
  SpriteId sprite = SpriteId::None;  // None: the built-in "soft" blob
};

// Text in the world, facing the camera, centred on its position. The text is read in place:
// it must stay alive until Draw returns.
struct WorldText {
  std::string_view text;
  glm::vec3 position{0.0f};
  glm::vec4 color{1.0f};
  float height = 1.0f;  // font size in world units (lines are about 1.2 × this apart)
  bool onTop = false;   // drawn over everything instead of hidden behind nearer things
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0: no outline
  // When above 0, the text keeps this on-screen font size in pixels at any distance instead of
  // `height` world units.
  float pixelHeight = 0.0f;
  glm::vec2 screenOffset{0.0f};  // pixels the text is shifted by on screen (right, up)
};

// A screen rectangle in pixels: lower-left corner and size.
struct UiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

enum class QuadFill { None, Horizontal, Vertical, Radial360 };
// Where a fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 any of the four.
enum class FillOrigin { Bottom, Right, Top, Left };

// A sprite quad of the interface. Buttons have no look of their own: the caller draws a quad in
// the colour of the button's state (normal, pressed, disabled) and its label on top.
struct UiQuad {
  UiRect rect;
  glm::vec2 pivot{0.5f};     // rotation centre, as a fraction of the rect (0,0 = lower-left)
  float rotationDeg = 0.0f;  // counter-clockwise
  glm::vec4 color{1.0f};
  SpriteId sprite = SpriteId::White;
  // Sprites with borders ("rounded") are drawn 9-sliced: corners keep their pixel size times
  // `sliceScale` while the middle stretches (corners shrink to fit a smaller rect).
  float sliceScale = 1.0f;
  QuadFill fill = QuadFill::None;
  float fillAmount = 1.0f;  // 0…1 of the quad shown
  FillOrigin fillOrigin = FillOrigin::Bottom;
  bool fillClockwise = true;  // Radial360 only
};

// A run of interface text. The text is read in place: it must stay alive until Draw returns.
struct UiText {
  std::string_view text;
  UiRect rect;
  float pixelSize = 24.0f;
  glm::vec4 color{1.0f};
  TextAlign align;
  bool wrap = false;            // break lines at the rect's width
  glm::vec4 shadowColor{0.0f};  // alpha 0: no drop shadow
  glm::vec2 shadowOffset{1.5f, -1.5f};
};

using UiElement = std::variant<UiQuad, UiText>;

// Everything one frame draws. Fill it each frame (Clear keeps the storage, so a steady frame
// allocates nothing) and hand it to Renderer::Draw. Interface elements are drawn in list order
// over the world.
struct DrawList {
  ViewCamera camera;
  Lighting lighting;
  ShadowSettings shadows;
  glm::vec4 clearColor{0.62f, 0.78f, 0.90f, 1.0f};

  std::vector<MeshInstance> meshes;
  std::vector<ParticleBatch> particles;
  std::vector<ParticleEffect> particleEffects;
  std::vector<BlobShadow> blobShadows;
  std::vector<WorldText> texts;
  std::vector<UiElement> ui;

  void Clear();
  void Add(const UiQuad& quad) { ui.emplace_back(quad); }
  void Add(const UiText& text) { ui.emplace_back(text); }
};

}  // namespace squall
