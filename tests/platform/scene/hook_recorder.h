#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace squall::testutil {

// One timeline shared by every recorder of a test: hooks write "label.Hook", the test writes
// frame marks ("#2") and facts, and the whole list is compared at the end.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

inline void Note(std::string line) {
  Journal().push_back(std::move(line));
}

// A component that writes every lifecycle hook it receives to the journal, and runs an optional
// test action inside some of them. The label is fixed before the component is built, because
// Awake already runs inside AddComponent.
class Recorder : public Component {
 public:
  Recorder() : label(std::exchange(NextLabel(), "?")) {}

  static std::string& NextLabel() {
    static std::string next = "?";
    return next;
  }

  std::string label;
  std::function<void(Recorder&)> onStart, onUpdate, onEndOfFrame, onDisable, onDestroy;

  void Awake() override { Note(label + ".Awake"); }
  void OnEnable() override { Note(label + ".OnEnable"); }
  void Start() override {
    Note(label + ".Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Note(label + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnEndOfFrame() override {
    Note(label + ".OnEndOfFrame");
    if (onEndOfFrame) onEndOfFrame(*this);
  }
  void OnDisable() override {
    Note(label + ".OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    Note(label + ".OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};

template <class T = Recorder>
T* AddRecorder(GameObject* object, std::string label) {
  Recorder::NextLabel() = std::move(label);
  return object->template AddComponent<T>();
}

// A fresh engine, an empty journal and an empty log for every test.
class EngineTest : public ::testing::Test {
 public:
  EngineTest() {
    Journal().clear();
    Log::Clear();
  }

  // Runs one frame, marking its number in the journal first.
  void Frame(float dt = 0.25f) {
    Note("#" + std::to_string(engine.frameCount() + 1));
    engine.RunFrame(dt);
  }

 protected:
  Engine engine;
};

}  // namespace squall::testutil
