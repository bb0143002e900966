/*
 * Turns the running scene into one frame's draw list. Build clears the list, copies the camera and
 * sun into it, then appends meshes, effects and ground shadows, the UI quads and labels, the
 * caret, the joystick knob and finally the ads. AddOverlay is a separate step that writes on top
 * of a list already built, so it has to follow Build, which would clear it. Meshes and sprites are
 * resolved through two caches that fill on first use and last as long as the drawer, and UI items
 * reach the list through a visitor that shares the sprite cache.
 */
#include "app/scene_drawer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "actors/joystic_controller.h"
#include "platform/adkit/ad_kit.h"
#include "platform/device/language.h"
#include "platform/device/log.h"
#include "platform/fx/particle_system.h"
#include "platform/model/model_renderer.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/light.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_visitor.h"

namespace squall {

namespace {

// The anchor's numeric value is the table index, so the rows must stay in TextAnchor's order:
// three across, top row first, which puts value 4 at centre and middle. A value outside 0 to 8
// falls back to the top left.
TextAlign AlignOf(TextAnchor anchor) {
  static const TextAlign kTable[] = {
      {HAlign::Left, VAlign::Top},      {HAlign::Center, VAlign::Top},
      {HAlign::Right, VAlign::Top},     {HAlign::Left, VAlign::Middle},
      {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Middle},
      {HAlign::Left, VAlign::Bottom},   {HAlign::Center, VAlign::Bottom},
      {HAlign::Right, VAlign::Bottom},
  };
  const int i = static_cast<int>(anchor);
  return i >= 0 && i < 9 ? kTable[i] : kTable[0];
}

// A quad from the four screen corners the UI walk gives (LL, UL, UR, LR).
void QuadFrom(const std::array<glm::vec2, 4>& c, UiRect& rect, float& rotationDeg) {
  // Edge lengths give the size and the diagonal's midpoint gives the centre, so the rectangle is
  // the unturned box and the angle is kept apart. Corners (0,0), (-10,0), (-10,20), (0,20) are a
  // 20 by 10 quad turned a quarter: centre (-5,10), rect {-15, 5, 20, 10}, rotation 90 degrees.
  const glm::vec2 across = c[3] - c[0];
  const glm::vec2 up = c[1] - c[0];
  const float w = glm::length(across), h = glm::length(up);
  const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
  rect = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  rotationDeg = glm::degrees(std::atan2(across.y, across.x));
}

QuadFill FillOf(FillMethod method) {
  // There is no default label, so a compiler can warn when a new FillMethod is left out; a value
  // matching no case ends as None.
  switch (method) {
    case FillMethod::Horizontal:
      return QuadFill::Horizontal;
    case FillMethod::Vertical:
      return QuadFill::Vertical;
    case FillMethod::Radial360:
      return QuadFill::Radial360;
    case FillMethod::None:
      break;
  }
  return QuadFill::None;
}

// Fill origins as scene files number them: horizontal 0 left / 1 right, vertical 0 bottom /
// 1 top, radial 0 bottom, 1 right, 2 top, 3 left.
FillOrigin OriginOf(FillMethod method, int origin) {
  if (method == FillMethod::Horizontal) return origin == 1 ? FillOrigin::Right : FillOrigin::Left;
  if (method == FillMethod::Vertical) return origin == 1 ? FillOrigin::Top : FillOrigin::Bottom;
  static const FillOrigin kRadial[] = {FillOrigin::Bottom, FillOrigin::Right, FillOrigin::Top,
                                       FillOrigin::Left};
  // The clamp keeps a number from scene data inside the table: -1 reads as Bottom and 7 as Left.
  // FillMethod::None also lands here, and its origin goes with a fill of None.
  return kRadial[std::clamp(origin, 0, 3)];
}

// Receives the UI walk's items and appends a matching entry for each visible one. It holds
// references to the list and the sprite lookup, so both must outlive the visitor.
class ListVisitor : public UiVisitor {
 public:
  ListVisitor(DrawList& list, const std::function<SpriteId(std::string_view)>& sprite)
      : list_(list), sprite_(sprite) {}

  void VisitTextMesh(const UiTextMeshItem& item) override {
    if (item.text.empty()) return;
    WorldText t;
    t.text = item.text;
    t.position = item.worldPosition;
    t.color = item.color;
    // The object's vertical scale counts towards the letter height: a character size of 0.5 on an
    // object scaled by 2 gives 1.0 world units.
    t.height = item.characterSize * item.worldScale.y;
    t.outlineColor = item.mesh->outlineColor;
    t.pixelHeight = item.mesh->pixelSize;
    t.screenOffset = item.mesh->screenOffset;
    t.onTop = item.mesh->onTop;
    list_.texts.push_back(t);
  }

  void VisitImage(const UiImageItem& item) override {
    // A fully transparent image adds no quad, and its sprite is not looked up, so it causes no
    // file load either.
    if (item.color.a <= 0.0f) return;
    UiQuad q;
    QuadFrom(item.corners, q.rect, q.rotationDeg);
    q.color = item.color;
    q.sprite = sprite_(item.sprite);
    q.sliceScale = item.canvasScale;
    q.fill = FillOf(item.fillMethod);
    q.fillAmount = item.fillAmount;
    q.fillOrigin = OriginOf(item.fillMethod, item.fillOrigin);
    list_.Add(q);
  }

  void VisitText(const UiTextItem& item) override {
    if (item.text.empty() || item.color.a <= 0.0f) return;
    UiText t;
    float rotation = 0.0f;
    QuadFrom(item.corners, t.rect, rotation);
    (void)rotation;  // labels are never turned on the overlay
    t.text = item.text;
    // Font sizes are in canvas units; a size of 20 on a canvas scaled by 1.5 becomes 30 pixels.
    t.pixelSize = static_cast<float>(item.fontSize) * item.canvasScale;
    t.color = item.color;
    t.align = AlignOf(item.alignment);
    t.wrap = item.wrap;
    // The shadow's opacity follows the label's, so both fade together: a label at 0.5 casts a
    // shadow at 0.225.
    t.shadowColor = {0.0f, 0.0f, 0.0f, 0.45f * item.color.a};
    list_.Add(t);
  }

 private:
  DrawList& list_;
  const std::function<SpriteId(std::string_view)>& sprite_;
};

// A picture under assets/sprites, named by the scene data. The name may only spell a file in that
// folder: letters, digits, '-' and '_'.
SpriteId LoadSpriteFile(Renderer& renderer, std::string_view name) {
  // Dots and slashes fail the test, so a name cannot lead out of the folder or bring its own
  // extension. The cast matters because isalnum is undefined for negative char values.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
  });
  if (!plain) {
    Log::Error("sprite '" + std::string(name) + "': not a plain file name");
    return SpriteId::None;
  }
  const std::string path =
      std::string(SQUALL_SOURCE_DIR) + "/assets/sprites/" + std::string(name) + ".png";
  // A missing picture is not logged, unlike one that exists but fails to load. SpriteFor turns the
  // None into plain white.
  if (!std::filesystem::exists(path)) return SpriteId::None;
  SpriteResult loaded = renderer.LoadSprite(name, path);
  if (!loaded) Log::Error(loaded.error);
  return loaded.id;
}

}  // namespace

// Uploads a model's mesh the first time it is asked for and returns the stored id afterwards. A
// negative index means no mesh, and AddWorld skips such a model.
MeshId SceneDrawer::MeshFor(int modelIndex) {
  if (modelIndex < 0) return MeshId::None;
  if (static_cast<size_t>(modelIndex) >= meshes_.size()) {
    meshes_.resize(static_cast<size_t>(modelIndex) + 1, MeshId::None);
  }
  // The reference is taken after the resize, which may move the storage. If an upload yields None
  // the slot stays empty, and the next request tries again.
  MeshId& id = meshes_[static_cast<size_t>(modelIndex)];
  if (id == MeshId::None) id = renderer_.UploadMesh(ModelCache::Mesh(modelIndex));
  return id;
}

// Looks in the cache, then among the renderer's sprites, then on disk. An empty name gives white,
// so an image without a sprite shows as a plain block of its colour.
SpriteId SceneDrawer::SpriteFor(std::string_view name) {
  if (name.empty()) return SpriteId::White;
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  SpriteId id = renderer_.FindSprite(name);
  if (id == SpriteId::None) id = LoadSpriteFile(renderer_, name);
  if (id == SpriteId::None) id = SpriteId::White;
  // Failures are stored too, as white, so a missing file is not searched for every frame and a bad
  // name is logged once. Such a name stays white for the drawer's lifetime, even if the renderer
  // gains that sprite later.
  sprites_.emplace(std::string(name), id);
  return id;
}

void SceneDrawer::Build(DrawList& list) {
  list.Clear();
  if (const Camera* cam = Camera::main()) {
    list.camera.position = cam->transform()->position();
    list.camera.rotation = cam->transform()->rotation();
    list.camera.fovDegrees = cam->fieldOfView;
    list.camera.nearPlane = cam->nearClipPlane;
    list.camera.farPlane = cam->farClipPlane;
    list.clearColor = cam->backgroundColor;
  }
  if (const Light* sun = Light::Main()) {
    list.lighting.direction = sun->direction();
    list.lighting.color = glm::vec3(sun->color) * sun->intensity;
    list.lighting.ambientSky = glm::vec3(sun->ambientColor);
    list.lighting.ambientGround = glm::vec3(sun->ambientColor) * 0.65f;
    list.lighting.fogColor = glm::vec3(sun->fogColor);
    list.lighting.fogStart = sun->fogStart;
    list.lighting.fogEnd = sun->fogEnd;
    list.shadows.enabled = sun->shadows;
    // This replaces the camera's background colour, so it must come after the camera block;
    // distant meshes then fade into the same colour as the cleared backdrop.
    list.clearColor = sun->fogColor;
  }
  // The order of these calls is the order in which quads join the list: canvases, then caret and
  // knob, which belong above them, then the ads over everything.
  AddWorld(list);
  AddUi(list);
  AddCaret(list);
  AddJoystickKnob(list);
  ads_.Add(list, AdKit::CurrentScreen(), DeviceLanguage::Get() == SystemLanguage::Russian);
}

// The focused input field shows a blinking caret after its text.
void SceneDrawer::AddCaret(DrawList& list) {
  const GameObject* selected = EventSystem::currentSelectedGameObject();
  const InputField* field = selected != nullptr ? selected->GetComponent<InputField>() : nullptr;
  if (field == nullptr || !field->isFocused() || !field->textComponent) return;
  // The caret shows for the first 0.55 of each second of game time: at 7.3 s it is drawn, at 7.8 s
  // it is not.
  if (std::fmod(Time::time(), 1.0f) > 0.55f) return;
  const Text* label = field->textComponent.get();
  const RectTransform* rect = label->GetComponent<RectTransform>();
  const Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
  if (canvas == nullptr) return;
  const auto corners = rect->GetScreenCorners();
  const float pixels = static_cast<float>(label->fontSize) * canvas->scaleFactor();
  const glm::vec2 extent = renderer_.MeasureText(field->text(), pixels);
  const float height = corners[1].y - corners[0].y;
  // In a centred label the text starts half its width left of the middle. With edges at 100 and
  // 300 and text 80 wide, left is 160 and the caret goes to 160 + 80 + 2 = 242.
  const float left = label->alignment == TextAnchor::MiddleCenter ||
                             label->alignment == TextAnchor::UpperCenter ||
                             label->alignment == TextAnchor::LowerCenter
                         ? (corners[0].x + corners[3].x - extent.x) * 0.5f
                         : corners[0].x;
  UiQuad caret;
  // The offset of 0.55 is half the height of 1.1, which centres the caret vertically on the label.
  // At 20 pixels it is 22 high and 2 wide, since 0.08 of the size would be just 1.6.
  caret.rect = {left + extent.x + 2.0f, corners[0].y + height * 0.5f - pixels * 0.55f,
                std::max(2.0f, pixels * 0.08f), pixels * 1.1f};
  caret.color = label->color;
  list.Add(caret);
}

// While a finger holds the joystick, a knob sits under it, clamped to the ring: the press
// centred the ring on the touch, and a full deflection reaches the ring's edge.
void SceneDrawer::AddJoystickKnob(DrawList& list) {
  const JoysticController* stick = JoysticController::Instance.get();
  if (stick == nullptr || !stick->isActiveAndEnabled() || !stick->ImgBg || !stick->Held()) return;
  const RectTransform* rect = stick->ImgBg->GetComponent<RectTransform>();
  if (rect == nullptr) return;
  const auto c = rect->GetScreenCorners();
  const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
  const float ring = glm::length(c[3] - c[0]) * 0.5f;
  const glm::vec3 v = stick->InputVector();
  // The input vector lies in the ground plane, so its z becomes screen up. No clamp happens here:
  // the knob stays within the ring as long as the vector's length is at most 1. With centre
  // (200,200), ring 100 and input (0.6, 0, 0.8) it sits at (260,280).
  const glm::vec2 at = centre + glm::vec2(v.x, v.z) * ring;
  const float size = ring * 0.8f;
  UiQuad knob;
  knob.rect = {at.x - size * 0.5f, at.y - size * 0.5f, size, size};
  knob.sprite = SpriteFor("joystick-knob");
  knob.color = {1.0f, 1.0f, 1.0f, 0.85f};
  list.Add(knob);
}

void SceneDrawer::AddWorld(DrawList& list) {
  Scene* scene = Scene::Running();
  if (scene == nullptr) return;
  for (const auto& object : scene->objects()) {
    if (!object->activeInHierarchy()) continue;
    for (const auto& c : object->components()) {
      if (!c->enabled()) continue;
      // An object with several models or effects gets an entry for each enabled one; other
      // component types are passed over here.
      if (const auto* model = dynamic_cast<const ModelRenderer*>(c.get())) {
        const MeshId mesh = MeshFor(model->modelIndex());
        if (mesh == MeshId::None) continue;
        list.meshes.push_back(
            {mesh, object->transform()->localToWorldMatrix(), model->color, model->castShadows});
      } else if (const auto* fx = dynamic_cast<const ParticleSystem*>(c.get())) {
        AddEffect(list, *fx);
      }
    }
    // A soft shadow under every tornado: its funnel casts no mesh shadow of its own.
    if ((object->tag() == "Player" || object->tag() == "Enemy") &&
        object->transform()->parent() == nullptr) {
      const ParticleSystem* funnel = object->GetComponent<ParticleSystem>();
      // The shadow comes and goes with the funnel's particles. Requiring a root object above keeps
      // a tagged child from adding a second one.
      if (funnel != nullptr && funnel->particleCount() > 0) {
        const glm::vec3 p = object->transform()->position();
        const float s = object->transform()->lossyScale().y;
        // The height is fixed just above y = 0 whatever the object's own height, and the ring
        // below sits 0.01 higher so the two do not share a plane.
        list.blobShadows.push_back({{p.x, 0.02f, p.z}, 1.8f * s, 0.45f});
        // The player's own tornado is told apart by a ring on the ground round its foot.
        if (object->tag() == "Player") {
          // The factor swings between 0.70 and 1.00 about every 1.57 seconds, so at scale 1 the
          // ring's size runs from 1.68 to 2.4.
          const float pulse = 0.85f + 0.15f * std::sin(Time::time() * 4.0f);
          list.blobShadows.push_back(
              {{p.x, 0.03f, p.z}, 2.4f * s * pulse, 0.9f, {1.0f, 1.0f, 1.0f}, SpriteFor("ring")});
        }
      }
    }
  }
}

void SceneDrawer::AddEffect(DrawList& list, const ParticleSystem& fx) {
  const auto births = fx.Births();
  if (births.empty()) return;
  ParticleEffect effect;
  effect.params = fx.DrawParams();
  effect.births = births;
  effect.clock = fx.Clock();
  // An effect without a sprite name keeps None here, whereas SpriteFor would answer white for the
  // empty name.
  effect.sprite = fx.sprite.empty() ? SpriteId::None : SpriteFor(fx.sprite);
  if (fx.settings.shape == EmitterShape::Funnel) effect.bodyOpacity = fx.bodyOpacity;
  list.particleEffects.push_back(effect);
}

void SceneDrawer::AddUi(DrawList& list) {
  // The visitor keeps a reference to this function object, so it needs a named variable; a lambda
  // passed straight to the constructor would make a temporary that dies before the walk.
  const std::function<SpriteId(std::string_view)> sprite = [this](std::string_view n) {
    return SpriteFor(n);
  };
  ListVisitor visitor(list, sprite);
  VisitUi(visitor);
}

// The last frame's phases in milliseconds, in the order of the frame.
std::string SceneDrawer::PhaseLine() const {
  const Engine* engine = Engine::Current();
  if (engine == nullptr) return {};
  const FrameStats& stats = engine->frameStats();
  std::string out;
  char part[48];
  for (size_t i = 0; i < FrameStats::kPhases; ++i) {
    // The precision argument bounds the name by its size, so it need not end in a zero byte. An
    // entry too long for the buffer is cut, not overrun.
    std::snprintf(part, sizeof part, "%s%.*s %.2f", i == 0 ? "" : "  ",
                  static_cast<int>(FrameStats::kPhaseNames[i].size()),
                  FrameStats::kPhaseNames[i].data(), stats.lastMs[i]);
    out += part;
  }
  return out;
}

void SceneDrawer::AddOverlay(DrawList& list, glm::ivec2 size, float frameMs) {
  constexpr size_t kSamples = 120;
  if (frameTimes_.size() != kSamples) frameTimes_.assign(kSamples, 0.0f);
  // After the write the cursor moves on to the oldest sample, so the graph loop, starting there,
  // draws oldest to newest from left to right. A write at 119 wraps the cursor to 0.
  frameTimes_[frameCursor_] = frameMs;
  frameCursor_ = (frameCursor_ + 1) % kSamples;

  const float x0 = 12.0f, y0 = static_cast<float>(size.y) - 150.0f;
  UiQuad panel;
  panel.rect = {x0 - 6, y0 - 6, 760, 144};
  panel.color = {0, 0, 0, 0.6f};
  list.Add(panel);
  for (size_t i = 0; i < kSamples; ++i) {
    const float ms = frameTimes_[(frameCursor_ + i) % kSamples];
    UiQuad bar;
    // Each millisecond is 1.5 pixels and the cap of 50 ms gives 75, which keeps bars below the
    // text at 80. Bars turn red above 16.7 ms, the budget of a frame at 60 per second.
    bar.rect = {x0 + static_cast<float>(i) * 3.0f, y0, 2.0f, std::min(ms, 50.0f) * 1.5f};
    bar.color = ms > 16.7f ? glm::vec4(1, 0.35f, 0.3f, 0.9f) : glm::vec4(0.4f, 1, 0.5f, 0.9f);
    list.Add(bar);
  }
  const RenderStats& stats = renderer_.Stats();
  Scene* scene = Scene::Running();
  char line[160];
  std::snprintf(line, sizeof line,
                "%.2f ms  |  %d draw calls  |  %zu tris  |  %zu particles  |  %zu objects",
                static_cast<double>(frameMs), stats.drawCalls, stats.triangles, stats.particles,
                scene != nullptr ? scene->objects().size() : size_t{0});
  // The strings live in a member, so they outlast this call and stay put until the next one
  // rewrites them.
  overlayText_.resize(2);
  overlayText_[0] = line;
  overlayText_[1] = PhaseLine();
  for (size_t i = 0; i < overlayText_.size(); ++i) {
    UiText text;
    text.text = overlayText_[i];
    text.rect = {x0, y0 + 80 + 24.0f * static_cast<float>(i), 900, 40};
    text.pixelSize = i == 0 ? 18 : 14;
    text.color = {1, 1, 1, 1};
    list.Add(text);
  }
}

}  // namespace squall
