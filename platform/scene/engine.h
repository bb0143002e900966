#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"

namespace squall {

class Component;
class GameObject;
class Scene;

enum class FramePhase {
  Idle,
  Input,
  UiEvents,
  Start,
  Update,
  Routines,
  Draw,
  EndOfFrame,
  Destroy,
  SceneLoad
};

// Wall-clock milliseconds the phases of the frame took (FramePhase::Input to SceneLoad, in that
// order): the last frame's, the sum over every frame so far and the longest.
struct FrameStats {
  static constexpr size_t kPhases = 9;
  static constexpr std::array<std::string_view, kPhases> kPhaseNames = {
      "input", "uiEvents",   "starts",  "updates",  "routines",
      "draw",  "endOfFrame", "destroy", "sceneLoad"};
  std::array<double, kPhases> lastMs{};
  std::array<double, kPhases> totalMs{};
  std::array<double, kPhases> maxMs{};
  uint64_t frames = 0;

  double MeanMs(size_t phase) const {
    return frames == 0 ? 0.0 : totalMs[phase] / static_cast<double>(frames);
  }
};

// Builds a scene by name, or returns nullptr and fills `error`.
using SceneFactory =
    std::function<std::unique_ptr<Scene>(std::string_view name, std::string& error)>;

// The frame loop, the running scene and everything that happens between frames. One engine is
// current at a time (tests make their own). The order of one frame is in docs/engine.md and in
// RunFrame, which reads the same way.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  // One frame of `deltaTime` seconds of game time.
  void RunFrame(float deltaTime);

  Scene& scene() { return *scene_; }
  FramePhase phase() const { return phase_; }
  uint64_t frameCount() const { return frameCount_; }
  double time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  // How long each phase of the frames so far took.
  const FrameStats& frameStats() const { return frameStats_; }

  // --- scene loading ---
  void SetSceneFactory(SceneFactory factory) { sceneFactory_ = std::move(factory); }
  // Loads the named scene at the end of this frame. An unknown or broken scene is a log error and
  // the current scene stays.
  void RequestSceneLoad(std::string name);
  // Switches to an already built scene at once (start-up and tests).
  void SwitchTo(std::unique_ptr<Scene> scene);
  // Raised after a scene load with the new scene's name.
  Event<const std::string&> sceneLoaded;

  // --- hooks the application fills in ---
  Action uiEvents;  // dispatch of pointer events to the UI, before first-frame steps
  Action draw;      // drawing, between routines and end-of-frame routines

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- used by GameObject and Component ---
  void OnComponentAttached(Component* component);
  // A component that has not had its first-frame step was enabled, or an object holding one was
  // activated: it may be ready now. Until then the start queue is not walked again (disabling
  // or deactivating never makes a waiting component ready, and a started one never waits).
  static void ActivationChanged() { ++activationChanges_; }
  void MarkForDestroy(GameObject* object);
  void MarkForDestroy(Component* component);
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(Component* owner, RoutineId id);
  void StopAllRoutines(Component* owner);
  void WakeRoutines(Component* owner);
  void Invoke(Component* owner, std::string name, float delay, std::function<void()> action);
  void CancelInvoke(Component* owner, std::string_view name);
  size_t liveRoutineCount() const;

 private:
  struct RoutineSlot {
    Routine::Handle handle;
    ObjectId owner;
    uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    uint64_t wakeFrame = 0;
    double wakeTime = 0.0;
    bool cancelled = false;
    bool running = false;
  };
  struct ScheduledCall {
    ObjectId owner;
    std::string name;
    double due = 0.0;
    std::function<void()> action;
    bool done = false;
  };

  // Ends the timing of the phase under way and starts `next`.
  void EnterPhase(FramePhase next);
  void MergeNewComponents();
  void RunStarts();
  void RunUpdates();
  void ResumeRoutines(bool endOfFrame);
  void RunScheduledCalls();
  void RunEndOfFrameHooks();
  void DestroyMarked();
  void LoadRequestedScene();
  void Resume(size_t slotIndex);
  void ParkDormant();
  void Unpark(RoutineSlot slot);
  void ParkAfterResume(RoutineSlot& slot);
  void SweepRoutines();
  void TearDown(GameObject* object);
  void ActivateScene();
  void UnloadScene(std::vector<std::unique_ptr<GameObject>>& keep);

  std::unique_ptr<Scene> scene_;
  FramePhase phase_ = FramePhase::Idle;
  std::chrono::steady_clock::time_point phaseStart_;
  FrameStats frameStats_;
  uint64_t frameCount_ = 0;
  double time_ = 0.0;
  float deltaTime_ = 0.0f;
  uint64_t nextSequence_ = 1;
  uint64_t nextRoutineId_ = 1;

  std::vector<Component*> newComponents_;
  std::vector<Component*> startQueue_;
  inline static uint64_t activationChanges_ = 0;
  uint64_t startsCheckedAt_ = ~uint64_t{0};  // activationChanges_ when the queue was last walked
  std::vector<Component*> updateList_;
  std::vector<Component*> endOfFrameList_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<GameObject*> markStack_;
  std::vector<GameObject*> destroying_;
  std::vector<Component*> destroyingComponents_;
  std::vector<Component*> componentDestroyQueue_;
  // Routines in the order they were started (ascending id), which is the order they resume in.
  std::vector<RoutineSlot> routines_;
  // Dormant routines, out of the frame's way, by owner (ObjectId index); they return to
  // routines_ at their place when woken or stopped.
  std::unordered_multimap<uint32_t, RoutineSlot> dormant_;
  size_t resumeCursor_ = 0;      // the slot being resumed, kept right when a woken one is put back
  bool dormantPending_ = false;  // some slot in routines_ went dormant this frame
  std::vector<ScheduledCall> scheduled_;

  SceneFactory sceneFactory_;
  std::optional<std::string> requestedScene_;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

// Frame time and clock of the running engine.
class Time {
 public:
  static float deltaTime();
  static float time();
  static uint64_t frameCount();
};

// Scene loading by name, as game code asks for it.
class SceneManager {
 public:
  static void LoadScene(std::string name);
  static const std::string& ActiveSceneName();
};

}  // namespace squall
