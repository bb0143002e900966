#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Collider;
class GameManager;
class ModelRenderer;

// How props look around the player: a prop the player can swallow now glints softly while it is
// near, and a prop standing between the camera and the player's tornado fades so the player is
// never hidden behind a building. Both only tint the prop's model; the tint it had comes back.
class PropLook : public Component {
 public:
  static void DeclareFields(Fields<PropLook>& f);

  float glintRadius = 10.0f;  // world units at level 1; grows with the tornado
  float glintStrength = 0.3f;
  float fadeAlpha = 0.3f;
  float fadeRate = 8.0f;  // per second

  void Start() override;
  void Update() override;

  // True when the world segment from `from` to `to` passes through the box `lo`…`hi`.
  static bool SegmentHitsBox(glm::vec3 from, glm::vec3 to, glm::vec3 lo, glm::vec3 hi);

 private:
  struct Touched {
    Ref<ModelRenderer> model;
    glm::vec4 base{1.0f};
    float glint = 0.0f;  // wanted this frame, 0…1
    float alpha = 1.0f;  // current, eased toward the wanted one
    bool hides = false;
  };
  Touched& TouchedFor(ModelRenderer& model);
  void Mark(glm::vec3 eye, glm::vec3 player, float reach, int playerLvl);
  void Apply(float dt, float pulse);

  Ref<GameManager> match_;
  std::vector<Touched> touched_;
  std::vector<Collider*> near_;  // the props near the player this frame, reused
};

}  // namespace squall
