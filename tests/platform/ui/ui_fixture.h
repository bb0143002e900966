#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/data/scene_components.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"

namespace squall::testing {

// Placement of a test element in its parent, in canvas units.
struct Place {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
};

// Everything stretched over its parent.
inline Place Fill() {
  return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}
// A box of `size` with its centre at `centre`, in the parent's units from its lower-left corner.
inline Place Box(glm::vec2 centre, glm::vec2 size) {
  return {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size};
}

// A running engine with the UI registered and the event system installed, on a 1280 × 720
// screen. Canvases made here use a 1280 × 720 reference matched on width, so canvas units are
// pixels unless a test changes the screen.
class UiFixture {
 public:
  UiFixture() {
    RegisterSceneComponents();
    RegisterUiComponents();
    Screen::SetSize(1280, 720);
    Input::Reset();
    EventSystem::Reset();
    EventSystem::Install(engine);
  }
  ~UiFixture() {
    Input::Reset();
    EventSystem::Reset();
    Screen::SetSize(1280, 720);
  }

  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* o = GameObject::Create(name);
    Canvas* c = o->AddComponent<Canvas>();
    c->referenceResolution = {1280.0f, 720.0f};
    c->matchWidthOrHeight = 0.0f;
    c->sortingOrder = sortingOrder;
    return o;
  }

  GameObject* MakeElement(const std::string& name, GameObject* parent, const Place& place) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    RectTransform* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.anchoredPosition;
    rt->sizeDelta = place.sizeDelta;
    return o;
  }

  Image* MakeImage(const std::string& name, GameObject* parent, const Place& place) {
    return MakeElement(name, parent, place)->AddComponent<Image>();
  }

  Text* MakeText(const std::string& name, GameObject* parent, const Place& place) {
    return MakeElement(name, parent, place)->AddComponent<Text>();
  }

  void Frame() { engine.RunFrame(1.0f / 60.0f); }

  // A tap: down and up at one point, handled in one frame.
  void Tap(glm::vec2 at) {
    Input::QueuePointer(PointerEventKind::Down, at);
    Input::QueuePointer(PointerEventKind::Up, at);
    Frame();
  }

  Engine engine;
};

inline glm::quat RotationZ(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace squall::testing
