#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"

namespace squall {

class Indicator;

// Keeps the off-screen arrows of all indicators from stacking: arrows pinned to the screen edge
// closer than `gap` pixels (at a 720-pixel shorter side) slide apart along the edge, round the
// corners if need be, each still turned towards its tornado. Arrows along the top are kept
// below the HUD's top row. Each arrow's level label, when it
// has one, is put just inside the screen from its arrow. Runs after the indicators.
class IndicatorSpread : public Component {
 public:
  static void DeclareFields(Fields<IndicatorSpread>& f);

  float gap = 54.0f;
  float labelInset = 40.0f;   // pixels from the arrow towards the screen's middle, at 720
  float topReserve = 130.0f;  // pixels under the top edge left to the HUD, at 720

  void Update() override;

  // The edge frame the arrows sit on: left, bottom, right and top lines in pixels.
  struct Frame {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
  };
  // Slides the points (each on `frame`) apart so that neighbours along the frame's outline are
  // at least `gap` apart; the order along the outline is kept. `along` and `order` are scratch
  // storage, kept by the caller so that a steady frame allocates nothing.
  static void SpreadAlong(std::vector<glm::vec2>& points, const Frame& frame, float gap,
                          std::vector<float>& along, std::vector<size_t>& order);

 private:
  std::vector<Indicator*> shown_;
  std::vector<glm::vec2> points_;
  std::vector<float> along_;
  std::vector<size_t> order_;
};

}  // namespace squall
