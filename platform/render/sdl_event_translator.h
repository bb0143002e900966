#pragma once

#include <SDL2/SDL_events.h>

#include <array>

#include <glm/vec2.hpp>

#include "platform/render/window_event.h"

namespace squall {

// Turns SDL events into the game's neutral WindowEvents: pixel positions from the lower-left,
// small finger ids, key names. Backend-private (it includes SDL); Window owns one.
class SdlEventTranslator {
 public:
  // The window's size in screen points and its drawable size in pixels, for the next events.
  void SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
  // False for events the game does not see (unnamed keys, SDL's mouse copies of touches, ...).
  bool Translate(const SDL_Event& e, WindowEvent& out);

  static constexpr int kMaxFingers = 10;

 private:
  glm::vec2 MousePixels(int x, int y) const;
  glm::vec2 TouchPixels(float x, float y) const;
  int FingerSlot(SDL_FingerID id, bool claim);
  bool TranslateMouseButton(const SDL_MouseButtonEvent& e, WindowEvent& out);
  bool TranslateTouch(const SDL_TouchFingerEvent& e, WindowEvent& out);
  bool TranslateWindowEvent(const SDL_WindowEvent& e, WindowEvent& out);

  glm::ivec2 windowPoints_{1};
  glm::ivec2 drawablePixels_{1};
  // SDL's finger ids are arbitrary 64-bit numbers; the game sees 1, 2, ... (0 is the mouse).
  std::array<SDL_FingerID, kMaxFingers> fingers_{};
  std::array<bool, kMaxFingers> fingerUsed_{};
};

}  // namespace squall
