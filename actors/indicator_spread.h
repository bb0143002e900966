#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Indicator;
class RectTransform;

// Keeps the off-screen arrows of all indicators and their level labels from stacking. Each
// label sits `labelInset` pixels inside the screen from its arrow; the labels slide apart along
// that inner outline (its corners cut off, so that two labels either side of a corner keep
// apart too) until neighbours are `gap` pixels apart (at a 720-pixel shorter side), and each
// arrow stands on the screen edge straight out from its label, still turned towards its
// tornado. Arrows keep below the HUD's top row and the pieces listed in keepBelow. Runs after
// the indicators.
class IndicatorSpread : public Component {
 public:
  static void DeclareFields(Fields<IndicatorSpread>& f);

  float gap = 54.0f;
  float labelInset = 40.0f;   // pixels from the arrow towards the screen's middle, at 720
  float topReserve = 130.0f;  // pixels under the top edge left to the HUD, at 720
  float arrowHalf = 24.0f;    // pixels an arrow keeps clear of keepBelow's lowest edge, at 720
  // HUD pieces near the top (the menu button) that the arrows keep below.
  std::vector<Ref<RectTransform>> keepBelow;

  void Update() override;

  // The edge frame the arrows sit on: left, bottom, right and top lines in pixels.
  struct Frame {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
  };
  // The frame's outline `inset` pixels inwards with its corners cut off by `cut`, as the corners
  // of a closed path (counter-clockwise from the lower edge).
  using Outline = std::vector<glm::vec2>;
  // Lays out arrows that stand on `frame`: `labels` comes back with each arrow's label on the
  // inner outline, neighbours at least `gap` apart along it (the order along it kept), and
  // `arrows` with each arrow on the frame straight out from its label. `along`, `order` and
  // `outline` are scratch storage, kept by the caller so that a steady frame allocates nothing.
  struct Scratch {
    std::vector<float> along;
    std::vector<size_t> order;
    Outline outline;
  };
  static void Spread(std::vector<glm::vec2>& arrows, std::vector<glm::vec2>& labels,
                     const Frame& frame, float inset, float gap, Scratch& scratch);

 private:
  float FrameTop(float screenHeight, float k) const;

  std::vector<Indicator*> shown_;
  std::vector<glm::vec2> points_;
  std::vector<glm::vec2> labels_;
  Scratch scratch_;
};

}  // namespace squall
