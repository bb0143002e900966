#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class PopupText;
class RectTransform;

// Finds the match's pop-ups ("LEVEL 3", "YOU SWALLOWED …") a place where nothing else is: the
// shown ones stand in one column in the middle of the screen from its top down, each as high as
// it can be without touching another or any shown piece of keepClearOf (the HUD's top row, the
// joystick's ring, the edge arrows and their levels). Name labels keep clear of the pop-ups in
// their turn (LabelLayout). Runs after the pop-ups have grown for the frame.
class PopupLayout : public Component {
 public:
  static void DeclareFields(Fields<PopupLayout>& f);

  std::vector<Ref<PopupText>> popups;  // top first
  std::vector<Ref<RectTransform>> keepClearOf;
  // Panels that end what the pop-ups say (the results, the world top): while one is shown the
  // pop-ups are put away.
  std::vector<Ref<RectTransform>> hideWhile;
  float gapPixels = 20.0f;  // between pop-ups and what they keep clear of, at 720

  void Update() override;

  // A box on screen in pixels, lower-left and upper-right corners.
  struct Box {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
  };
  // Stacks `popups` (their sizes; each comes back placed, centred on x = `middle`) downward from
  // `top`: each as high as it can stand, below the one before, `gap` clear of every box of
  // `obstacles` it would otherwise touch. One that would run below `bottom` that way stands at
  // `top` instead: a pop-up that can't be clear is still seen.
  static void Stack(std::vector<Box>& popups, const std::vector<Box>& obstacles, float middle,
                    float top, float bottom, float gap);

 private:
  std::vector<Box> boxes_;
  std::vector<Box> obstacles_;
  std::vector<RectTransform*> shown_;
};

}  // namespace squall
