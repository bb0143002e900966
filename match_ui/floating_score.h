#pragma once

#include <vector>

#include <glm/vec2.hpp>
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
  float gapPixels = 44.0f;   // the least rise between two texts in the air, at 720

  void Start() override;
  void Update() override;

  // Shows "+amount" rising from the world point `at`; gains coming hard on each other's heels
  // add up on one text instead of piling texts on one spot.
  void Spawn(int amount, glm::vec3 at, glm::vec4 color);

  struct Floater {
    Ref<Text> text;
    glm::vec3 at{0.0f};
    glm::vec4 color{1.0f};
    float age = 0.0f;
    int amount = 0;
    bool live = false;
  };
  // A text in the air and where it is drawn this frame, in screen pixels.
  struct Placed {
    Floater* floater;
    glm::vec2 at;
  };
  // Pushes older texts up so that no two in the air are closer than `gap` pixels.
  static void Stack(std::vector<Placed>& placed, float gap);

 private:
  std::vector<Floater> floaters_;
  std::vector<Placed> placed_;
};

}  // namespace squall
