#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/event.h"
#include "platform/scene/object.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace squall {

class GameObject;
class Transform;
struct ComponentType;

// Base of every behaviour. A component lives on one scene object; the engine calls its hooks at
// fixed moments of the frame (docs/engine.md):
//   Awake      when created — at once when added to an active object, otherwise when the object
//              first becomes active; scene files are fully loaded before any Awake runs
//   OnEnable   after Awake, and whenever the component becomes active and enabled again
//   Start      once, in the first frame it is active and enabled, before its first Update
//   Update     every frame while active and enabled
//   OnEndOfFrame  every frame after drawing, while active and enabled
//   OnDisable  when it stops being active and enabled (also just before destruction)
//   OnDestroy  when its object (or the component itself) is destroyed, at the end of the frame
// Start and Update run in the per-type execution order, then in creation order.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component: it runs at once up to its first wait. Routines stop
  // with StopAllRoutines, when the object is deactivated and when it is destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Wakes this component's routines sleeping in `co_await Dormant{}`.
  void WakeRoutines();

  // Calls `action` once, `delaySeconds` of game time from now (a scheduled call named `name`).
  void Invoke(std::string name, float delaySeconds, std::function<void()> action);
  void CancelInvoke(std::string_view name);

  // Subscribes to `event` on this component's behalf: the listener stops when the component is
  // destroyed, so it may capture `this`.
  template <class... Args, class F>
  void Listen(Event<Args...>& event, F&& listener) {
    event.AddListener(*this, typename Event<Args...>::Listener(std::forward<F>(listener)));
  }

  const ComponentType& type() const { return *type_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnEndOfFrame() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;

  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  uint64_t sequence_ = 0;  // creation order, for stable execution order
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyPending_ = false;
  bool registered_ = false;  // known to the engine's frame lists
  int liveRoutines_ = 0;
  int dormantRoutines_ = 0;  // of the live ones, those parked away from the frame's list
};

}  // namespace squall

#include "platform/scene/game_object.h"

namespace squall {

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace squall
