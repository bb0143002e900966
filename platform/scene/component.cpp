/*
 * Switches a component on and off and forwards its routines and delayed calls to the current
 * engine. SetEnabled uses enabledCalled_ to pair each OnDisable with an earlier OnEnable. Stopping
 * all routines or waking them does nothing without an engine; the other forwarding calls need one.
 */
#include "platform/scene/component.h"

#include "platform/scene/engine.h"

namespace squall {

Component::~Component() = default;

Transform* Component::transform() const {
  return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled && !started_) Engine::ActivationChanged();
  // Until the component is registered and its object active, just the flag changes and no hook
  // runs here.
  if (!registered_ || !gameObject_->activeInHierarchy()) return;
  if (enabled && !enabledCalled_) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    // Set before the hook, so disabling the component from inside OnEnable still reaches
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  return Engine::Current()->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  Engine::Current()->StopRoutine(this, id);
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->StopAllRoutines(this);
}

void Component::WakeRoutines() {
  if (Engine* e = Engine::Current()) e->WakeRoutines(this);
}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> action) {
  Engine::Current()->Invoke(this, std::move(name), delaySeconds, std::move(action));
}

void Component::CancelInvoke(std::string_view name) {
  Engine::Current()->CancelInvoke(this, name);
}

}  // namespace squall
