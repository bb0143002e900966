#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace squall {

enum class PointerEventKind { Down, Move, Up };

struct PointerEvent {
  PointerEventKind kind;
  glm::vec2 position;  // pixels from the lower-left corner
  int pointerId = 0;   // 0 = mouse / first finger
};

// Keyboard, named axes and pointer state as the game reads them. Keys are named as in
// docs/automation.md ("R", "W", "Left", "F11", ...). The window backend or an automation script
// feeds events between frames; BeginFrame() turns them into this frame's "went down" / "went up"
// flags.
class Input {
 public:
  // --- read by the game ---
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  // Smoothed axis in [-1, 1]: "Horizontal" (Left/A, Right/D), "Vertical" (Down/S, Up/W).
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);
  static glm::vec2 PointerPosition();        // pixels from the lower-left corner
  static bool GetPointerButton(int button);  // 0 primary, 1 secondary
  // Pointer events and typed text that arrived for this frame, in arrival order (read by the
  // UI event system).
  static const std::vector<PointerEvent>& PointerEvents();
  static const std::string& TextThisFrame();

  // --- fed by the backend or a script ---
  static void KeyEvent(std::string_view key, bool down);
  static void PointerMoved(glm::vec2 position);
  static void PointerButton(int button, bool down);
  // A pointer (mouse or finger) event for the UI; also updates position and primary button.
  static void QueuePointer(PointerEventKind kind, glm::vec2 position, int pointerId = 0);
  static void QueueText(std::string_view utf8);
  // Forces an axis to a value until cleared (scripts and tests); NaN clears.
  static void SetAxisOverride(std::string_view axis, float value);
  // While suspended (something covers the game, such as a full-screen ad) keys, axes and pointer
  // buttons read as released; pointer events still arrive for whatever covers the game.
  static void SetSuspended(bool suspended);
  // Called once at the start of every frame with that frame's time.
  static void BeginFrame(float deltaTime);
  static void Reset();
};

}  // namespace squall
