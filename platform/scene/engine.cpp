#include "platform/scene/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

Engine*& CurrentEngine() {
  static Engine* engine = nullptr;
  return engine;
}

// Frame times and waits are floats, so their sums miss by a few ulps: four frames of 0.1f fall
// just short of 0.1f + 0.3f. A wait that ends within this much of a frame ends in that frame.
constexpr double kTimeSlack = 1e-5;

}  // namespace

Engine::Engine() : scene_(std::make_unique<Scene>("")) {
  previous_ = CurrentEngine();
  CurrentEngine() = this;
  scene_->live_ = true;
  // Room ahead for the usual end-of-frame destructions (a prop, a tornado with its children),
  // so the first of them in a match allocates nothing either.
  constexpr size_t kDestroysAhead = 64;
  for (auto* queue : {&destroyQueue_, &markStack_, &destroying_}) queue->reserve(kDestroysAhead);
  for (auto* queue : {&destroyingComponents_, &componentDestroyQueue_}) {
    queue->reserve(kDestroysAhead);
  }
}

Engine::~Engine() {
  std::vector<std::unique_ptr<GameObject>> none;
  UnloadScene(none);
  for (RoutineSlot& slot : routines_) {
    if (slot.handle) slot.handle.destroy();
  }
  routines_.clear();
  for (auto& [owner, slot] : dormant_) slot.handle.destroy();
  dormant_.clear();
  CurrentEngine() = previous_;
}

Engine* Engine::Current() {
  return CurrentEngine();
}

// ---------------------------------------------------------------------------------------------
// One frame. Each block is one phase, in the order docs/engine.md gives.
// ---------------------------------------------------------------------------------------------
void Engine::RunFrame(float deltaTime) {
  ++frameCount_;
  deltaTime_ = deltaTime;
  time_ += deltaTime;

  // 1. Input: key and pointer events fed since the last frame become this frame's state.
  EnterPhase(FramePhase::Input);
  Input::BeginFrame(deltaTime);

  // 2. UI events: pointer down / drag / up / click to the topmost element under the pointer.
  EnterPhase(FramePhase::UiEvents);
  if (uiEvents) uiEvents();

  // 3. First-frame steps of components that have not had one (execution order, then creation).
  EnterPhase(FramePhase::Start);
  RunStarts();

  // 4. Every-frame steps, in the same order.
  EnterPhase(FramePhase::Update);
  RunUpdates();

  // 5. Routines waiting for the next frame or for a time, then scheduled calls.
  EnterPhase(FramePhase::Routines);
  ResumeRoutines(false);
  RunScheduledCalls();

  // 6. Drawing.
  EnterPhase(FramePhase::Draw);
  if (draw) draw();

  // 7. End of frame: routines waiting for it, then end-of-frame steps.
  EnterPhase(FramePhase::EndOfFrame);
  ResumeRoutines(true);
  RunEndOfFrameHooks();

  // 8. Objects and components destroyed this frame go away.
  EnterPhase(FramePhase::Destroy);
  DestroyMarked();
  SweepRoutines();
  ParkDormant();

  // 9. A requested scene load, then the scene-loaded notification.
  EnterPhase(FramePhase::SceneLoad);
  LoadRequestedScene();

  EnterPhase(FramePhase::Idle);
  ++frameStats_.frames;
}

static_assert(static_cast<size_t>(FramePhase::SceneLoad) - static_cast<size_t>(FramePhase::Input) +
                  1 ==
              FrameStats::kPhases);

void Engine::EnterPhase(FramePhase next) {
  const auto now = std::chrono::steady_clock::now();
  if (phase_ != FramePhase::Idle) {
    const size_t i = static_cast<size_t>(phase_) - static_cast<size_t>(FramePhase::Input);
    const double ms = std::chrono::duration<double, std::milli>(now - phaseStart_).count();
    frameStats_.lastMs[i] = ms;
    frameStats_.totalMs[i] += ms;
    frameStats_.maxMs[i] = std::max(frameStats_.maxMs[i], ms);
  }
  phase_ = next;
  phaseStart_ = now;
}

// --- first-frame and every-frame steps ------------------------------------------------------

void Engine::OnComponentAttached(Component* component) {
  component->sequence_ = nextSequence_++;
  component->registered_ = true;
  newComponents_.push_back(component);
}

void Engine::MergeNewComponents() {
  if (newComponents_.empty()) return;
  auto order = [](const Component* a, const Component* b) {
    const int oa = a->type().executionOrder, ob = b->type().executionOrder;
    return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
  };
  for (Component* c : newComponents_) {
    if (c->destroyPending_) continue;
    startQueue_.push_back(c);
    if (c->type().hasUpdate) updateList_.push_back(c);
    if (c->type().hasEndOfFrame) endOfFrameList_.push_back(c);
  }
  newComponents_.clear();
  std::stable_sort(startQueue_.begin(), startQueue_.end(), order);
  std::stable_sort(updateList_.begin(), updateList_.end(), order);
  std::stable_sort(endOfFrameList_.begin(), endOfFrameList_.end(), order);
}

void Engine::RunStarts() {
  // A first-frame step may add components (a singleton created on first use); they get their
  // own first-frame step in this same phase, before any every-frame step.
  // Components still waiting (inactive ones) can only become ready through new components or
  // an activation change; a steady frame skips the walk.
  if (newComponents_.empty() && startsCheckedAt_ == activationChanges_) return;
  for (int round = 0; round < 8; ++round) {
    MergeNewComponents();
    startsCheckedAt_ = activationChanges_;
    bool ranAny = false;
    for (size_t i = 0; i < startQueue_.size(); ++i) {
      Component* c = startQueue_[i];
      if (c == nullptr || c->started_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      ranAny = true;
      c->Start();
    }
    std::erase_if(startQueue_, [](Component* c) { return c == nullptr || c->started_; });
    if (newComponents_.empty() || !ranAny) break;
  }
}

void Engine::RunUpdates() {
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) c->Update();
  }
}

void Engine::RunEndOfFrameHooks() {
  for (size_t i = 0; i < endOfFrameList_.size(); ++i) {
    Component* c = endOfFrameList_[i];
    if (c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) c->OnEndOfFrame();
  }
}

// --- routines ---------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
  Log::Error("routine stopped by an exception");
  wait = WaitKind::None;
}

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
  if (!owner->gameObject()->activeInHierarchy()) {
    Log::Error("routine of " + owner->type().name + " on '" + owner->gameObject()->name() +
               "' not started: the object is inactive");
    return {};
  }
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  RoutineSlot slot;
  slot.handle = handle;
  slot.owner = owner->objectId();
  slot.id = nextRoutineId_++;
  routines_.push_back(slot);
  ++owner->liveRoutines_;
  Resume(routines_.size() - 1);  // runs at once up to its first wait
  return {slot.id};
}

void Engine::Resume(size_t index) {
  Routine::Handle handle = routines_[index].handle;
  const uint64_t id = routines_[index].id;
  routines_[index].running = true;
  handle.resume();
  // The slot vector may have grown while the routine ran, or taken a woken slot in before it.
  if (routines_[index].id != id) {
    index = static_cast<size_t>(
        std::lower_bound(routines_.begin(), routines_.end(), id,
                         [](const RoutineSlot& s, uint64_t v) { return s.id < v; }) -
        routines_.begin());
  }
  RoutineSlot& slot = routines_[index];
  slot.running = false;
  ParkAfterResume(slot);
}

void Engine::ParkAfterResume(RoutineSlot& slot) {
  if (slot.handle.done() || slot.cancelled) {
    slot.cancelled = true;
    slot.wait = WaitKind::None;
    return;
  }
  const Routine::promise_type& promise = slot.handle.promise();
  slot.wait = promise.wait;
  switch (promise.wait) {
    case WaitKind::NextFrame:
      slot.wakeFrame = frameCount_ + 1;
      break;
    case WaitKind::Seconds:
      slot.wakeFrame = frameCount_ + 1;
      slot.wakeTime = time_ + promise.seconds;
      break;
    case WaitKind::EndOfFrame:
      // Asked for during the end-of-frame phase itself, it means the end of the next frame.
      slot.wakeFrame = phase_ >= FramePhase::EndOfFrame ? frameCount_ + 1 : frameCount_;
      break;
    case WaitKind::Dormant:
      dormantPending_ = true;  // leaves the list at the end of the frame
      break;
    case WaitKind::None:
      slot.cancelled = true;  // finished by an exception
      break;
  }
}

void Engine::ResumeRoutines(bool endOfFrame) {
  for (resumeCursor_ = 0; resumeCursor_ < routines_.size(); ++resumeCursor_) {
    const RoutineSlot& slot = routines_[resumeCursor_];
    if (slot.cancelled || slot.running || slot.wakeFrame > frameCount_) continue;
    const bool due =
        endOfFrame ? slot.wait == WaitKind::EndOfFrame
                   : (slot.wait == WaitKind::NextFrame ||
                      (slot.wait == WaitKind::Seconds && time_ + kTimeSlack >= slot.wakeTime));
    if (due) Resume(resumeCursor_);
  }
  resumeCursor_ = routines_.size();
}

void Engine::ParkDormant() {
  if (!dormantPending_) return;
  dormantPending_ = false;
  for (RoutineSlot& slot : routines_) {
    if (slot.wait != WaitKind::Dormant || slot.cancelled || slot.running) continue;
    if (auto* owner = static_cast<Component*>(Object::Lookup(slot.owner))) {
      ++owner->dormantRoutines_;
    }
    dormant_.emplace(slot.owner.index, slot);
    slot.handle = {};
  }
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
  resumeCursor_ = routines_.size();
}

void Engine::Unpark(RoutineSlot slot) {
  auto at = std::lower_bound(routines_.begin(), routines_.end(), slot.id,
                             [](const RoutineSlot& s, uint64_t v) { return s.id < v; });
  const auto index = static_cast<size_t>(at - routines_.begin());
  // A place already passed in this resume walk waits for the next frame, as it would have.
  if (index <= resumeCursor_ && resumeCursor_ < routines_.size()) ++resumeCursor_;
  routines_.insert(at, slot);
}

void Engine::WakeRoutines(Component* owner) {
  if (owner->liveRoutines_ == 0) return;
  // Woken now, a routine resumes at the end of this frame (or of the next, if its place in
  // this frame's end-of-frame walk is already behind).
  const uint64_t wakeFrame =
      phase_ == FramePhase::Idle || phase_ >= FramePhase::Destroy ? frameCount_ + 1 : frameCount_;
  if (dormantPending_) {
    for (RoutineSlot& slot : routines_) {
      if (slot.owner != owner->objectId() || slot.wait != WaitKind::Dormant) continue;
      slot.wait = WaitKind::EndOfFrame;
      slot.wakeFrame = wakeFrame;
    }
  }
  if (owner->dormantRoutines_ == 0) return;
  auto [first, last] = dormant_.equal_range(owner->objectId().index);
  for (auto it = first; it != last;) {
    if (it->second.owner != owner->objectId()) {
      ++it;
      continue;
    }
    RoutineSlot slot = it->second;
    it = dormant_.erase(it);
    --owner->dormantRoutines_;
    slot.wait = WaitKind::EndOfFrame;
    slot.wakeFrame = wakeFrame;
    Unpark(slot);
  }
}

void Engine::StopRoutine(Component* owner, RoutineId id) {
  for (RoutineSlot& slot : routines_) {
    if (slot.id == id.value && slot.owner == owner->objectId()) slot.cancelled = true;
  }
}

void Engine::StopAllRoutines(Component* owner) {
  if (owner->liveRoutines_ == 0) return;
  // Dormant ones are not running: their frames go at once, without a walk of the list.
  if (owner->dormantRoutines_ > 0) {
    auto [first, last] = dormant_.equal_range(owner->objectId().index);
    for (auto it = first; it != last;) {
      if (it->second.owner != owner->objectId()) {
        ++it;
        continue;
      }
      it->second.handle.destroy();
      it = dormant_.erase(it);
      --owner->dormantRoutines_;
      --owner->liveRoutines_;
    }
  }
  if (owner->liveRoutines_ == owner->dormantRoutines_) return;
  for (RoutineSlot& slot : routines_) {
    if (slot.owner == owner->objectId()) slot.cancelled = true;
  }
}

void Engine::SweepRoutines() {
  // Frames of finished and stopped routines are freed here, never while one of them runs.
  bool any = false;
  for (RoutineSlot& slot : routines_) {
    if (!slot.cancelled || slot.running) continue;
    if (Object* o = Object::Lookup(slot.owner)) --static_cast<Component*>(o)->liveRoutines_;
    slot.handle.destroy();
    slot.handle = {};
    any = true;
  }
  if (any) std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

size_t Engine::liveRoutineCount() const {
  size_t n = dormant_.size();
  for (const RoutineSlot& slot : routines_) n += slot.cancelled ? 0 : 1;
  return n;
}

// --- scheduled calls ----------------------------------------------------------------------------

void Engine::Invoke(Component* owner, std::string name, float delay, std::function<void()> action) {
  scheduled_.push_back({owner->objectId(), std::move(name), time_ + delay, std::move(action)});
}

void Engine::CancelInvoke(Component* owner, std::string_view name) {
  for (ScheduledCall& call : scheduled_) {
    if (call.owner == owner->objectId() && (name.empty() || call.name == name)) call.done = true;
  }
}

void Engine::RunScheduledCalls() {
  if (scheduled_.empty()) return;
  // Calls scheduled by these calls wait for the next frame, even with no delay.
  const size_t count = scheduled_.size();
  for (size_t i = 0; i < count; ++i) {
    if (scheduled_[i].done || time_ + kTimeSlack < scheduled_[i].due) continue;
    scheduled_[i].done = true;
    auto* owner = static_cast<Component*>(Object::Lookup(scheduled_[i].owner));
    if (owner == nullptr || owner->destroyPending_) continue;
    auto action = std::move(scheduled_[i].action);
    action();
  }
  std::erase_if(scheduled_, [](const ScheduledCall& c) {
    return c.done || Object::Lookup(c.owner) == nullptr;
  });
}

// --- destruction --------------------------------------------------------------------------------

void Engine::MarkForDestroy(GameObject* object) {
  if (object->destroyPending_) return;
  // The walk's stack is kept between calls: destroying a prop every few frames allocates nothing.
  std::vector<GameObject*>& stack = markStack_;
  stack.clear();
  stack.push_back(object);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    for (auto& c : o->components_) c->destroyPending_ = true;
    for (Transform* child : o->transform_->children()) stack.push_back(child->gameObject());
  }
  destroyQueue_.push_back(object);
}

void Engine::MarkForDestroy(Component* component) {
  if (component->destroyPending_) return;
  component->destroyPending_ = true;
  componentDestroyQueue_.push_back(component);
}

void Engine::TearDown(GameObject* object) {
  // Children first go through their hooks too; the subtree is already marked. The hooks may
  // re-parent, deactivate or destroy: the children are walked as they were when the teardown of
  // this object began, and each hook runs at most once per component however often an object is
  // reached.
  for (auto& c : object->components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  if (object->transform_->childCount() > 0) {
    std::vector<GameObject*> children;
    children.reserve(object->transform_->children().size());
    for (Transform* child : object->transform_->children()) children.push_back(child->gameObject());
    for (GameObject* child : children) TearDown(child);
  }
  for (auto& c : object->components_) {
    if (c->awoken_) {
      c->awoken_ = false;
      c->OnDestroy();
    }
    StopAllRoutines(c.get());
    CancelInvoke(c.get(), {});
  }
}

void Engine::DestroyMarked() {
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  // Hooks may destroy more; keep going until nothing new is marked.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Swapped with kept lists, so the queues keep their storage from frame to frame.
    std::vector<GameObject*>& objects = destroying_;
    std::vector<Component*>& components = destroyingComponents_;
    objects.clear();
    components.clear();
    objects.swap(destroyQueue_);
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      if (c->gameObject_->destroyPending_) continue;  // goes with its object
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) {
        c->awoken_ = false;  // heard its OnDestroy: not again if it takes its object along
        c->OnDestroy();
      }
      StopAllRoutines(c);
      CancelInvoke(c, {});
    }
    for (GameObject* o : objects) TearDown(o);

    auto dead = [](Component* c) { return c == nullptr || c->destroyPending_; };
    std::erase_if(startQueue_, dead);
    std::erase_if(updateList_, dead);
    std::erase_if(endOfFrameList_, dead);
    std::erase_if(newComponents_, dead);
    // Stopped routines go first: their locals may still use the owner as they unwind.
    SweepRoutines();
    for (Component* c : components) {
      if (c->gameObject_->destroyPending_) continue;
      auto& list = c->gameObject_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    objects.clear();
    components.clear();
  }
  // Only now: an object destroyed by a hook above is marked but not yet torn down until the
  // loop has come round to it.
  std::erase_if(scene_->objects_,
                [](const std::unique_ptr<GameObject>& o) { return o->destroyPending_; });
}

// --- scene loading ------------------------------------------------------------------------------

void Engine::RequestSceneLoad(std::string name) {
  requestedScene_ = std::move(name);
}

void Engine::LoadRequestedScene() {
  if (!requestedScene_) return;
  const std::string name = std::move(*requestedScene_);
  requestedScene_.reset();
  if (!sceneFactory_) {
    Log::Error("scene '" + name + "' can't be loaded: no scene source");
    return;
  }
  std::string error;
  std::unique_ptr<Scene> next = sceneFactory_(name, error);
  if (!next) {
    Log::Error(error.empty() ? "scene '" + name + "' does not exist" : error);
    return;
  }
  SwitchTo(std::move(next));
}

void Engine::UnloadScene(std::vector<std::unique_ptr<GameObject>>& keep) {
  for (auto& o : scene_->objects_) {
    if (o->transform_->parent() == nullptr && !o->persistent_) MarkForDestroy(o.get());
  }
  // Persistent objects leave the old scene before it is torn down.
  for (auto& o : scene_->objects_) {
    if (!o->destroyPending_ && o->persistent()) keep.push_back(std::move(o));
  }
  std::erase_if(scene_->objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
  DestroyMarked();
}

void Engine::SwitchTo(std::unique_ptr<Scene> next) {
  std::vector<std::unique_ptr<GameObject>> keep;
  UnloadScene(keep);
  scene_ = std::move(next);
  for (auto it = keep.rbegin(); it != keep.rend(); ++it) {
    (*it)->scene_ = scene_.get();
    scene_->objects_.insert(scene_->objects_.begin(), std::move(*it));
  }
  ActivateScene();
  sceneLoaded.Invoke(scene_->name());
}

void Engine::ActivateScene() {
  scene_->live_ = true;
  // Every object and setting of the file exists before the first Awake runs.
  std::vector<GameObject*> fresh;
  for (auto& o : scene_->objects_) {
    if (o->persistent()) continue;
    fresh.push_back(o.get());
    for (auto& c : o->components_) {
      if (!c->registered_) OnComponentAttached(c.get());
    }
  }
  for (GameObject* o : fresh) {
    const Transform* parent = o->transform_->parent();
    o->activeInHierarchy_ =
        o->activeSelf_ && (parent == nullptr || parent->gameObject()->activeInHierarchy_);
  }
  ActivationChanged();
  for (GameObject* o : fresh) {
    if (!o->activeInHierarchy_ || o->destroyPending_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->enabledCalled_ && o->activeInHierarchy_ && !c->destroyPending_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    }
  }
}

// --- Time and SceneManager ----------------------------------------------------------------------

float Time::deltaTime() {
  return Engine::Current()->deltaTime();
}
float Time::time() {
  return static_cast<float>(Engine::Current()->time());
}
uint64_t Time::frameCount() {
  return Engine::Current()->frameCount();
}

void SceneManager::LoadScene(std::string name) {
  Engine::Current()->RequestSceneLoad(std::move(name));
}

const std::string& SceneManager::ActiveSceneName() {
  return Engine::Current()->scene().name();
}

}  // namespace squall
