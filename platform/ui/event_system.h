#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace squall {

class Component;
class Engine;
class GameObject;

// Routes this frame's pointer events (Input::PointerEvents) to UI elements.
//
// A down goes to the topmost raycast-target graphic under the pointer (UiWalk's draw order),
// and from there to the first enabled PointerHandler on that object or its ancestors; drags
// (moves while pressed) and the up go to that same handler, wherever the pointer is by then; the
// click follows the up only when the pointer is released over an element whose handler is the
// one that took the down. A down also moves the selection (the focused input field) to the
// handler's object, or clears it.
//
// A plain class rather than a scene component: there is one pointer state for the whole game,
// nothing in it is tuned per scene, and the frame loop calls it in its own phase, so no scene has
// to carry an object for it.
class EventSystem {
 public:
  static constexpr int kMaxPointers = 10;  // fingers tracked at once; higher ids are ignored

  // Makes Dispatch the engine's UI event phase.
  static void Install(Engine& engine);
  static void Dispatch();

  // The object of the topmost raycast-target graphic at this screen point, or nullptr.
  static GameObject* ElementUnder(glm::vec2 screenPoint);
  // The component that takes pointer events for `object`: the first enabled PointerHandler on
  // it or on its nearest ancestor that has one; nullptr when none.
  static Component* HandlerFor(GameObject* object);

  // Automation: clicks the element at an object path ("Canvas/Menu/Start") by queueing a down
  // and an up at its screen centre; they are handled in the next frame's UI event phase, exactly
  // like a player's tap. Fails, with `error` saying why, when there is no such object, it is
  // inactive, nothing on it takes clicks, it is not interactable, its centre is off the screen,
  // or another element covers it there.
  static bool ClickPath(std::string_view path, std::string& error);
  // The same for an object in hand.
  static bool Click(GameObject& target, std::string& error);

  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* object);

  // Forgets held pointers and the selection (a fresh engine in tests).
  static void Reset();
};

}  // namespace squall
