#pragma once

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

#include "platform/scene/ref.h"

namespace squall {

// --autoplay: a stand-in finger on the joystick, through the same pointer events a finger makes,
// so the whole input path is exercised. Two players:
//  - Human (the default): sees only what is on screen; goes for the best prop in view, runs from
//    stronger tornadoes in view and hunts weaker ones; reacts a fifth of a second late and aims
//    a few degrees off, as a thumb does.
//  - Greedy: knows the whole map and heads for the nearest prop it can capture, every time.
// Either closes or skips a full-screen ad as soon as it may, and outside a match goes the way a
// new player does to the next one: the menu's start, the shop's next and play, a location.
class GameManager;
class Stats;

enum class AutoplayStyle { Human, Greedy };

class Autopilot {
 public:
  explicit Autopilot(AutoplayStyle style, uint64_t seed = 1);

  // Queues this frame's pointer events; call before the frame runs.
  void Steer();

 private:
  void SkipAd();
  void GoToMatch();

  glm::vec2 Think(const GameManager& gm, const Stats& player);
  glm::vec2 HumanChoice(const GameManager& gm, const Stats& player);
  void Deflect(glm::vec2 want);

  AutoplayStyle style_;
  std::mt19937 rng_;
  bool pressed_ = false;
  glm::vec2 pressPoint_{0.0f};
  Ref<GameManager> match_;
  glm::vec2 want_{0.0f};  // the deflection the thumb holds now
  glm::vec2 next_{0.0f};  // the one decided, applied once the reaction time has passed
  float secondsToApply_ = 0.0f;
  float secondsToRethink_ = 0.0f;
  int framesToRethink_ = 0;
  glm::vec2 wander_{0.0f, 1.0f};
  float secondsToWanderTurn_ = 0.0f;
  float secondsToPress_ = 0.0f;  // before the next button outside a match
};

}  // namespace squall
