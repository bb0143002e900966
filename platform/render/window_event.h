#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace squall {

enum class WindowEventType {
  PointerDown,
  PointerMove,
  PointerUp,
  KeyDown,
  KeyUp,
  TextInput,
  Resized,
  Minimised,
  Restored,
  Background,  // the app went to the background (phones): pause the clock
  Foreground,  // and came back
  Quit,
};

// One input or window event, free of any backend's types. Only the fields of its type are set.
struct WindowEvent {
  WindowEventType type = WindowEventType::Quit;
  // Pointer events: mouse and touch alike. The mouse is pointer 0; each finger gets the lowest
  // free id from 1 up for as long as it touches. Position in drawable pixels from the lower-left.
  int pointerId = 0;
  glm::vec2 position{0.0f};
  int button = 0;        // mouse: 0 primary, 1 middle, 2 secondary; touch: 0
  bool pressed = false;  // PointerMove: a button or finger is down (a drag rather than a hover)
  // Key events: the key's name ("A", "Left", "F11", "Escape", ...); repeat for auto-repeats.
  std::string_view key;
  bool repeat = false;
  std::string text;    // TextInput: UTF-8
  glm::ivec2 size{0};  // Resized: the new drawable size in pixels
};

}  // namespace squall
