/*
 * Turns queued pointer events into calls on UI components and lets automation press elements by
 * object path. Dispatch runs as the engine's UI phase and hands every event to the slot of its
 * pointer id, where a down picks the handler that later moves and the up reuse. Hit testing has
 * two steps: ElementUnder finds the graphic, then HandlerFor climbs from it to a component that
 * takes events. Click runs the same two steps in advance to explain a refusal, then only queues
 * input, so the press itself still goes through Dispatch. Slots and selection live in one static
 * state shared by all callers.
 */
#include "platform/ui/event_system.h"

#include <array>
#include <cstdio>

#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_walk.h"

namespace squall {

namespace {

struct PointerSlot {
  bool down = false;
  Ref<Component> handler;
  glm::vec2 pressPosition{0.0f};
  glm::vec2 lastPosition{0.0f};
};

struct EventState {
  std::array<PointerSlot, EventSystem::kMaxPointers> pointers;
  Ref<GameObject> selected;
};

EventState& State() {
  static EventState state;
  return state;
}

// Checked again before each callback, because a handler kept since the down may have been disabled
// or switched off in the meantime; it then misses the event.
PointerHandler* AsHandler(Component* c) {
  return c != nullptr && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

PointerEventData MakeData(const PointerEvent& e, const PointerSlot& slot, Component* handler,
                          GameObject* under) {
  PointerEventData data;
  data.position = e.position;
  data.pressPosition = slot.pressPosition;
  // Measured from the slot's last position, so the slot must not be moved on before this runs:
  // last (100, 50) and event (110, 50) give (10, 0).
  data.delta = e.position - slot.lastPosition;
  data.pointerId = e.pointerId;
  data.pointerPress = handler != nullptr ? handler->gameObject() : nullptr;
  data.raycastObject = under;
  return data;
}

void PointerDown(const PointerEvent& e, PointerSlot& slot) {
  GameObject* under = EventSystem::ElementUnder(e.position);
  Component* handler = EventSystem::HandlerFor(under);
  EventSystem::SetSelectedGameObject(handler != nullptr ? handler->gameObject() : nullptr);
  // Filled before MakeData reads it, so the down reports its own position as pressPosition and a
  // delta of zero. The slot is marked down even with no handler, which keeps a press on empty
  // space from turning into a drag on something it later crosses.
  slot = {true, handler, e.position, e.position};
  if (PointerHandler* h = AsHandler(handler)) h->OnPointerDown(MakeData(e, slot, handler, under));
}

void PointerMove(const PointerEvent& e, PointerSlot& slot) {
  if (!slot.down || e.position == slot.lastPosition) return;
  Component* handler = slot.handler.get();
  if (PointerHandler* h = AsHandler(handler)) {
    h->OnDrag(MakeData(e, slot, handler, EventSystem::ElementUnder(e.position)));
  }
  slot.lastPosition = e.position;
}

// Ends a press; `mayClick` is false for a press that lost its release.
void PointerUp(const PointerEvent& e, PointerSlot& slot, bool mayClick = true) {
  if (!slot.down) return;
  Component* handler = slot.handler.get();
  GameObject* under = EventSystem::ElementUnder(e.position);
  // Handlers are compared, not elements: pressing a button's label and releasing on its icon still
  // clicks, since both lead up to the same button.
  const bool overSame = mayClick && handler != nullptr && EventSystem::HandlerFor(under) == handler;
  const PointerEventData data = MakeData(e, slot, handler, under);
  // Cleared only after the handler and data are copied out, and before the callbacks, so they
  // already find this pointer released.
  slot = {};
  if (PointerHandler* h = AsHandler(handler)) h->OnPointerUp(data);
  // The up may have switched the element off; a click needs it still there.
  if (PointerHandler* h = AsHandler(handler); h != nullptr && overSame) h->OnPointerClick(data);
}

std::string PointText(glm::vec2 p) {
  char buf[64];
  // Two very large floats can need more than 64 characters; snprintf then cuts the text short and
  // still terminates it.
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x),
                static_cast<double>(p.y));
  return buf;
}

const GameObject* NearestInactive(const GameObject& object) {
  for (const Transform* t = object.transform(); t != nullptr; t = t->parent()) {
    if (!t->gameObject()->activeSelf()) return t->gameObject();
  }
  return &object;
}

// Why `target` can't be clicked at all, or an empty string.
std::string Unclickable(const GameObject& target, const Component* handler) {
  // Tested before the handler, since the search skips inactive components and could blame a
  // missing Button for an object that is merely switched off.
  if (!target.activeInHierarchy()) {
    const GameObject* off = NearestInactive(target);
    return off == &target ? "it is inactive"
                          : "it is inactive (" + off->Path() + " is switched off)";
  }
  if (handler == nullptr) return "nothing on it or above it takes clicks (no Button)";
  // A handler that is not a Selectable has no interactable flag and passes.
  if (const auto* s = dynamic_cast<const Selectable*>(handler); s != nullptr && !s->interactable) {
    return handler->gameObject() == &target
               ? "it is not interactable"
               : "it is not interactable (" + handler->gameObject()->Path() + ")";
  }
  return {};
}

}  // namespace

void EventSystem::Install(Engine& engine) {
  engine.uiEvents = [] { Dispatch(); };
}

void EventSystem::Dispatch() {
  EventState& state = State();
  for (const PointerEvent& e : Input::PointerEvents()) {
    // Ids index the slot array directly, so only 0 to 9 may get through.
    if (e.pointerId < 0 || e.pointerId >= kMaxPointers) continue;
    PointerSlot& slot = state.pointers[static_cast<size_t>(e.pointerId)];
    switch (e.kind) {
      case PointerEventKind::Down:
        // A down without an up in between (a lost release): close the old press first.
        PointerUp(e, slot, false);
        PointerDown(e, slot);
        break;
      case PointerEventKind::Move:
        PointerMove(e, slot);
        break;
      case PointerEventKind::Up:
        PointerUp(e, slot);
        break;
    }
  }
}

GameObject* EventSystem::ElementUnder(glm::vec2 screenPoint) {
  GameObject* top = nullptr;
  // The walk has no early exit: each hit overwrites the previous one, and the last one drawn wins.
  UiWalk::Graphics([&](Graphic& g, const UiLayout& layout, float, const Canvas&) {
    glm::vec2 local;
    if (g.raycastTarget && layout.ToLocal(screenPoint, local) && layout.rect.Contains(local)) {
      top = g.gameObject();  // later in draw order = on top
    }
  });
  return top;
}

Component* EventSystem::HandlerFor(GameObject* object) {
  for (const Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    for (const auto& c : t->gameObject()->components()) {
      // A disabled handler is passed over and the climb goes on, but interactable is not looked
      // at, so a non-interactable button still takes the event instead of its ancestors. With
      // several handlers on one object, the first in component order wins.
      if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get()) != nullptr) {
        return c.get();
      }
    }
  }
  return nullptr;
}

bool EventSystem::ClickPath(std::string_view path, std::string& error) {
  Scene* scene = Scene::Running();
  GameObject* target = scene != nullptr ? scene->FindPath(path) : nullptr;
  if (target == nullptr) {
    error = "click " + std::string(path) + ": no object at that path";
    return false;
  }
  return Click(*target, error);
}

bool EventSystem::Click(GameObject& target, std::string& error) {
  const std::string what = "click " + target.Path() + ": ";
  Component* handler = HandlerFor(&target);
  if (std::string why = Unclickable(target, handler); !why.empty()) {
    error = what + why;
    return false;
  }
  UiLayout layout;
  if (!RectTransform::LayoutOf(target, layout)) {
    error = what + "it is not on a canvas";
    return false;
  }
  // The rect is relative to the pivot, so its centre is local (0, 0) only for a centred pivot; a
  // 200 by 50 element with pivot (0, 0) has it at (100, 25).
  const glm::vec2 centre = layout.ToScreen(layout.rect.center());
  const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::width()),
                    static_cast<float>(Screen::height())};
  if (!screen.Contains(centre)) {
    error = what + "its centre " + PointText(centre) + " is off the screen";
    return false;
  }
  GameObject* under = ElementUnder(centre);
  if (under == nullptr) {
    error = what + "nothing takes the pointer at its centre " + PointText(centre) +
            " (no raycast-target graphic there)";
    return false;
  }
  // An element's own child graphic may lie on top, as long as it leads to the same handler.
  if (HandlerFor(under) != handler) {
    error = what + "covered by " + under->Path() + " at " + PointText(centre);
    return false;
  }
  Input::QueuePointer(PointerEventKind::Down, centre);
  Input::QueuePointer(PointerEventKind::Up, centre);
  return true;
}

GameObject* EventSystem::currentSelectedGameObject() {
  return State().selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  State().selected = object;
}

void EventSystem::Reset() {
  State() = EventState{};
}

}  // namespace squall
