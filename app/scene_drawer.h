#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/ad_drawer.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace squall {

class ParticleSystem;

// Walks the running scene into the renderer's draw list each frame: the main camera and the
// sun, every model (instanced by model), every particle effect, blob shadows under tornadoes,
// 3D labels, the UI overlay and the developer overlay. Storage is kept between frames, so a
// steady frame allocates nothing.
class SceneDrawer {
 public:
  explicit SceneDrawer(Renderer& renderer)
      : renderer_(renderer), ads_([this](std::string_view n) { return SpriteFor(n); }) {}

  // Fills `list` from the running scene.
  void Build(DrawList& list);
  // Adds the developer overlay (frame-time graph, draw calls, object counts) on top.
  void AddOverlay(DrawList& list, glm::ivec2 size, float frameMs);

 private:
  MeshId MeshFor(int modelIndex);
  SpriteId SpriteFor(std::string_view name);
  void AddWorld(DrawList& list);
  void AddEffect(DrawList& list, const ParticleSystem& fx);
  void AddUi(DrawList& list);
  void AddCaret(DrawList& list);
  void AddJoystickKnob(DrawList& list);

  Renderer& renderer_;
  AdDrawer ads_;                // the ad kit's banner and full-screen ads, over the scene
  std::vector<MeshId> meshes_;  // by model cache index
  std::map<std::string, SpriteId, std::less<>> sprites_;  // looked up by view: no allocation
  std::string PhaseLine() const;
  std::vector<std::string> overlayText_;
  std::vector<float> frameTimes_;
  size_t frameCursor_ = 0;
};

}  // namespace squall
