#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Text;

// "+N" texts that rise from the tornado and fade. The texts are the children of this object
// (made in the scene), reused oldest first.
class FloatingScore : public Component {
 public:
  static void DeclareFields(Fields<FloatingScore>& f);

  float seconds = 1.1f;
  float risePixels = 90.0f;  // at a 720-pixel shorter side
  float sidePixels = 80.0f;  // to the right of the point, clear of the name label above it

  void Start() override;
  void Update() override;

  // Shows "+amount" rising from the world point `at`; gains coming hard on each other's heels
  // add up on one text instead of piling texts on one spot.
  void Spawn(int amount, glm::vec3 at, glm::vec4 color);

 private:
  struct Floater {
    Ref<Text> text;
    glm::vec3 at{0.0f};
    glm::vec4 color{1.0f};
    float age = 0.0f;
    int amount = 0;
    bool live = false;
  };
  std::vector<Floater> floaters_;
};

}  // namespace squall
