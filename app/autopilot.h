#pragma once

#include <glm/vec2.hpp>

#include "platform/scene/ref.h"

namespace squall {

// --autoplay: a stand-in finger on the joystick. Each frame it picks the nearest prop the
// player's tornado can capture and drags the joystick toward it — through the same pointer
// events a finger makes, so the whole input path is exercised. A full-screen ad it closes or
// skips as soon as it may.
class GameManager;

class Autopilot {
 public:
  // Queues this frame's pointer events; call before the frame runs.
  void Steer();

 private:
  void SkipAd();

  bool pressed_ = false;
  glm::vec2 pressPoint_{0.0f};
  Ref<GameManager> match_;
  glm::vec2 want_{0.0f};
  int framesToRethink_ = 0;
};

}  // namespace squall
