#pragma once

#include <glm/vec2.hpp>

namespace squall {

class Camera;
class GameObject;

// One pointer event as a handler sees it. The pointers are valid for the call only.
struct PointerEventData {
  glm::vec2 position{0.0f};                  // screen pixels from the lower-left corner
  glm::vec2 pressPosition{0.0f};             // where this pointer went down
  glm::vec2 delta{0.0f};                     // movement since the pointer's previous event
  int pointerId = 0;                         // 0 = mouse / first finger
  GameObject* pointerPress = nullptr;        // the object whose handler received the down
  GameObject* raycastObject = nullptr;       // the element under the pointer now (may be null)
  const Camera* pressEventCamera = nullptr;  // null for overlay canvases
};

// Mixed into a component that wants pointer events: `class Joystick : public Component,
// public PointerHandler`. The event system sends a down to the first handler on the topmost
// element under the pointer or on its ancestors; drags and the up go to that same handler; the
// click follows the up when the pointer is released over the element that took the down.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*eventData*/) {}
  virtual void OnDrag(const PointerEventData& /*eventData*/) {}
  virtual void OnPointerUp(const PointerEventData& /*eventData*/) {}
  virtual void OnPointerClick(const PointerEventData& /*eventData*/) {}
};

}  // namespace squall
