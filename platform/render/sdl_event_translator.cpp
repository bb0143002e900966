/*
 * Turns one SDL event at a time into one WindowEvent. Translate clears the output, picks a branch
 * by event type and hands mouse buttons, touches and window changes to their own helpers; its
 * result says whether the output holds an event. Positions and resize events use the sizes last
 * given to SetSizes, so those must be current before Translate runs. Finger slots are the state
 * carried between events: a slot is claimed when a finger lands, found again while it moves and
 * freed when it lifts.
 */
#include "platform/render/sdl_event_translator.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <glm/common.hpp>

#include "platform/render/key_names.h"

namespace squall {

// Each side is held to at least 1, so MousePixels never divides by zero when a size of 0 is passed
// in.
void SdlEventTranslator::SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
  windowPoints_ = glm::max(windowPoints, glm::ivec2(1));
  drawablePixels_ = glm::max(drawablePixels, glm::ivec2(1));
}

// With a window of 800x600 points and 1600x1200 pixels the scale is 2, so point (0, 0) becomes (1,
// 1199) and the bottom row, y = 599, gives y = 1.
glm::vec2 SdlEventTranslator::MousePixels(int x, int y) const {
  const glm::vec2 scale = glm::vec2(drawablePixels_) / glm::vec2(windowPoints_);
  // SDL counts rows from the top; the game counts from the lower-left corner. The mouse names
  // a whole point: use its centre.
  return {(static_cast<float>(x) + 0.5f) * scale.x,
          static_cast<float>(drawablePixels_.y) - (static_cast<float>(y) + 0.5f) * scale.y};
}

// SDL gives touches as fractions of the window from the top left, so only y is flipped: (0.25,
// 0.25) on 1600x1200 pixels becomes (400, 900).
glm::vec2 SdlEventTranslator::TouchPixels(float x, float y) const {
  return {x * static_cast<float>(drawablePixels_.x),
          (1.0f - y) * static_cast<float>(drawablePixels_.y)};
}

int SdlEventTranslator::FingerSlot(SDL_FingerID id, bool claim) {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    // The used flag must be checked too, because a freed slot keeps its old id.
    if (fingerUsed_[i] && fingers_[i] == id) return static_cast<int>(i);
  }
  if (!claim) return -1;
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = id;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool SdlEventTranslator::TranslateMouseButton(const SDL_MouseButtonEvent& e, WindowEvent& out) {
  if (e.which == SDL_TOUCH_MOUSEID) return false;  // the finger events carry it
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  out.type = down ? WindowEventType::PointerDown : WindowEventType::PointerUp;
  // The right button and any extra buttons all become 2.
  out.button = e.button == SDL_BUTTON_LEFT ? 0 : e.button == SDL_BUTTON_MIDDLE ? 1 : 2;
  out.position = MousePixels(e.x, e.y);
  out.pressed = down;
  return true;
}

bool SdlEventTranslator::TranslateTouch(const SDL_TouchFingerEvent& e, WindowEvent& out) {
  const bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
  // Only a landing finger may claim a slot; a move or lift must match one already held.
  const int slot = FingerSlot(e.fingerId, down);
  if (slot < 0) return false;  // an eleventh finger, or one we never saw land
  out.type = down ? WindowEventType::PointerDown
             : up ? WindowEventType::PointerUp
                  : WindowEventType::PointerMove;
  out.pointerId = slot + 1;
  out.position = TouchPixels(e.x, e.y);
  out.pressed = !up;
  // Freed only once the event is filled in; the next finger to land may then get the same
  // pointerId.
  if (up) fingerUsed_[static_cast<size_t>(slot)] = false;
  return true;
}

bool SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& e, WindowEvent& out) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.type = WindowEventType::Resized;
      // The pixel size from SetSizes, not the size in points that the SDL event carries.
      out.size = drawablePixels_;
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
      out.type = WindowEventType::Minimised;
      return true;
    case SDL_WINDOWEVENT_RESTORED:
      out.type = WindowEventType::Restored;
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      out.type = WindowEventType::Quit;
      return true;
    default:
      return false;
  }
}

bool SdlEventTranslator::Translate(const SDL_Event& e, WindowEvent& out) {
  out = WindowEvent{};
  switch (e.type) {
    case SDL_QUIT:
      out.type = WindowEventType::Quit;
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      out.type = WindowEventType::Background;
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      out.type = WindowEventType::Foreground;
      return true;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(e.window, out);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return TranslateMouseButton(e.button, out);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      out.type = WindowEventType::PointerMove;
      out.position = MousePixels(e.motion.x, e.motion.y);
      // While moving, pressed means the left button alone; dragging with another button reports
      // false.
      out.pressed = (e.motion.state & SDL_BUTTON_LMASK) != 0;
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return TranslateTouch(e.tfinger, out);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.key = KeyName(e.key.keysym.sym);
      if (out.key.empty()) return false;
      out.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
      out.repeat = e.key.repeat != 0;
      return true;
    case SDL_TEXTINPUT:
      out.type = WindowEventType::TextInput;
      out.text = e.text.text;
      return true;
    default:
      return false;
  }
}

}  // namespace squall
