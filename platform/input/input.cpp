/*
 * Collects key, pointer and text events between frames and shows the game a view of them that
 * holds for one frame. KeyEvent, QueuePointer and QueueText fill pending fields; BeginFrame moves
 * those into the fields the per-frame queries read, then smooths the axes from the held keys. A
 * key's held state, and whatever PointerMoved and PointerButton set, changes at once instead.
 * Everything lives in the single InputState behind State(), which has no locking, so feeding and
 * reading belong on one thread.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace squall {

namespace {

struct KeyState {
  std::string name;
  bool held = false;
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
  // KeyEvent sets these and BeginFrame moves them to down and up. A tap that starts and ends
  // between two frames sets both, so the next frame still sees it although held is false again.
  bool pendingDown = false;
  bool pendingUp = false;
};

struct AxisDef {
  const char* name;
  std::array<const char*, 2> negative;
  std::array<const char*, 2> positive;
};

// Arrows and WASD, the usual desktop mapping.
constexpr std::array<AxisDef, 2> kAxes = {{
    {"Horizontal", {"Left", "A"}, {"Right", "D"}},
    {"Vertical", {"Down", "S"}, {"Up", "W"}},
}};

// Unity-like smoothing: move toward the raw value at `sensitivity` per second, fall back at
// `gravity` per second, and snap through zero when the direction flips.
constexpr float kSensitivity = 3.0f;
constexpr float kGravity = 3.0f;

struct InputState {
  std::vector<KeyState> keys;
  std::array<float, kAxes.size()> smoothed{};
  // Counts only where hasOverride is true. Zero is a valid forced value, so it cannot also mean
  // "not set".
  std::array<float, kAxes.size()> override{};
  std::array<bool, kAxes.size()> hasOverride{};
  glm::vec2 pointer{0.0f};
  std::array<bool, 3> buttons{};
  std::vector<PointerEvent> pendingPointer, framePointer;
  std::string pendingText, frameText;
  bool suspended = false;
};

InputState& State() {
  static InputState state;
  return state;
}

KeyState* FindKey(std::string_view name) {
  for (KeyState& k : State().keys) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

// Adds an unknown key as released. The reference lasts only until another key is added, because
// the vector may then move its elements.
KeyState& Key(std::string_view name) {
  if (KeyState* k = FindKey(name)) return *k;
  State().keys.push_back({std::string(name)});
  return State().keys.back();
}

int AxisIndex(std::string_view axis) {
  for (size_t i = 0; i < kAxes.size(); ++i) {
    if (axis == kAxes[i].name) return static_cast<int>(i);
  }
  return -1;
}

float RawFromKeys(const AxisDef& def) {
  float value = 0.0f;
  for (const char* k : def.negative) value -= Input::GetKey(k) ? 1.0f : 0.0f;
  for (const char* k : def.positive) value += Input::GetKey(k) ? 1.0f : 0.0f;
  // Opposite keys cancel, so Left with D gives 0. Left with A sums to -2, which the clamp turns
  // into -1.
  return std::clamp(value, -1.0f, 1.0f);
}

// With dt 0.1 the step is 0.3. From -0.6 towards 1 the value first snaps to 0 and then returns
// 0.3; from 0.9 the remaining 0.1 fits in one step, so exactly 1 comes back with no overshoot.
float Smooth(float current, float target, float dt) {
  if (target != 0.0f && current != 0.0f && (target > 0) != (current > 0)) current = 0.0f;
  const float rate = target == 0.0f ? kGravity : kSensitivity;
  const float step = rate * dt;
  if (std::abs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

}  // namespace

bool Input::GetKey(std::string_view key) {
  // Looks up with FindKey, not Key, so asking about a key that never had an event does not add it.
  const KeyState* k = FindKey(key);
  return k != nullptr && k->held && !State().suspended;
}

bool Input::GetKeyDown(std::string_view key) {
  const KeyState* k = FindKey(key);
  return k != nullptr && k->down && !State().suspended;
}

bool Input::GetKeyUp(std::string_view key) {
  const KeyState* k = FindKey(key);
  return k != nullptr && k->up && !State().suspended;
}

float Input::GetAxisRaw(std::string_view axis) {
  const int i = AxisIndex(axis);
  // Suspension is tested before the override, so even a forced axis reads 0 while suspended.
  if (i < 0 || State().suspended) return 0.0f;
  if (State().hasOverride[i]) return State().override[i];
  return RawFromKeys(kAxes[i]);
}

float Input::GetAxis(std::string_view axis) {
  const int i = AxisIndex(axis);
  if (i < 0 || State().suspended) return 0.0f;
  if (State().hasOverride[i]) return State().override[i];
  return State().smoothed[i];
}

glm::vec2 Input::PointerPosition() {
  return State().pointer;
}

bool Input::GetPointerButton(int button) {
  return button >= 0 && button < 3 && State().buttons[button] && !State().suspended;
}

void Input::KeyEvent(std::string_view key, bool down) {
  KeyState& k = Key(key);
  // The held test drops repeats: a second down event without a release between raises no new down
  // flag.
  if (down && !k.held) k.pendingDown = true;
  if (!down && k.held) k.pendingUp = true;
  k.held = down;
}

void Input::PointerMoved(glm::vec2 position) {
  State().pointer = position;
}

void Input::PointerButton(int button, bool down) {
  if (button >= 0 && button < 3) State().buttons[button] = down;
}

const std::vector<PointerEvent>& Input::PointerEvents() {
  return State().framePointer;
}
const std::string& Input::TextThisFrame() {
  return State().frameText;
}

void Input::QueuePointer(PointerEventKind kind, glm::vec2 position, int pointerId) {
  State().pendingPointer.push_back({kind, position, pointerId});
}

void Input::QueueText(std::string_view utf8) {
  State().pendingText.append(utf8);
}

void Input::SetAxisOverride(std::string_view axis, float value) {
  const int i = AxisIndex(axis);
  if (i < 0) return;
  // NaN is tested separately because clamp would let it through.
  State().hasOverride[i] = !std::isnan(value);
  State().override[i] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void Input::BeginFrame(float deltaTime) {
  InputState& s = State();
  // Swap, not copy: the buffers keep their capacity from frame to frame.
  s.framePointer.swap(s.pendingPointer);
  s.pendingPointer.clear();
  s.frameText.swap(s.pendingText);
  s.pendingText.clear();
  // Replayed in arrival order, so the last event decides the position. A Down followed by an Up in
  // one frame leaves the button released, but both stay in framePointer.
  for (const PointerEvent& e : s.framePointer) {
    s.pointer = e.position;
    if (e.pointerId == 0 && e.kind != PointerEventKind::Move) {
      s.buttons[0] = e.kind == PointerEventKind::Down;
    }
  }
  for (KeyState& k : State().keys) {
    k.down = k.pendingDown;
    k.up = k.pendingUp;
    k.pendingDown = k.pendingUp = false;
  }
  for (size_t i = 0; i < kAxes.size(); ++i) {
    // RawFromKeys reads through GetKey, so during suspension the target is 0 and the axis decays.
    // Overrides play no part here; the smoothed value keeps following the keys beneath them.
    State().smoothed[i] = Smooth(State().smoothed[i], RawFromKeys(kAxes[i]), deltaTime);
  }
}

void Input::SetSuspended(bool suspended) {
  // Only a flag: key events are still recorded, so a key held through the suspension reads as held
  // again on resume.
  State().suspended = suspended;
}

void Input::Reset() {
  State() = InputState{};
}

}  // namespace squall
