#pragma once

#include <span>

#include <glm/vec3.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class GameObject;
class Image;
class Text;

// Sits on a tracked tornado and keeps two overlay images for it: a marker at its screen position
// while it is on screen, and an arrow pinned to the screen edge, turned towards it, while it is
// not. Screen points are pixels from the lower-left corner, z the depth in front of the camera.
class Indicator final : public Component {
 public:
  static void DeclareFields(Fields<Indicator>& f);

  Ref<Image> OnScreenSprite;
  Ref<Image> OffScreenSprite;
  Ref<GameObject> obj;
  glm::vec3 objectPoolPos{0.0f};
  glm::vec3 screenCenter{0.0f};
  // Optional: a small label kept beside the edge arrow (the tracked tornado's level).
  Ref<Text> OffScreenLevel;

  // Enabled indicators, in the order they were enabled.
  static std::span<const Ref<Indicator>> Active();
  void OnEnable() override;
  void OnDisable() override;

  void Awake() override;
  // Tracks the indicator's own object, whatever the scene had set.
  void Start() override;
  void Update() override;

  // The per-frame placement: the marker on screen, or the edge arrow when off screen.
  void PlaceIndicators();
  // Pins the arrow to the edge the screen point `screenpos` lies beyond and turns it to it.
  void PlaceOffscreen(glm::vec3 screenpos);
};

}  // namespace squall
