/*
 * Runs a panel's alpha and local scale from a starting point to a shown or hidden end. SetTrigger
 * picks the direction and Begin records the start; Update then advances the tween by frame time
 * until Finish settles the state and raises the event. Outside a tween, Update leaves the scale
 * alone.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <array>
#include <string>

#include <glm/common.hpp>

#include "platform/data/fields.h"
#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// Indexed by the State value, so the order must match the enum.
constexpr std::array<const char*, 4> kStateNames = {"Shown", "Showing", "Hiding", "Hidden"};

// Smoothstep: flat at both ends, with 0.25 giving 0.15625 and 1 giving exactly 1.
float Ease(float t) {
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void Animator::SetTrigger(std::string_view trigger) {
  if (trigger == "Show") {
    // A panel that was not on screen fades in from nothing; one already up keeps its alpha.
    if (!gameObject()->activeInHierarchy()) alpha_ = 0.0f;
    gameObject()->SetActive(true);
    Begin(State::Showing);
  } else if (trigger == "Hide") {
    if (!gameObject()->activeInHierarchy()) return;
    Begin(State::Hiding);
  } else {
    Log::Warning("Animator on " + gameObject()->Path() + ": unknown trigger '" +
                 std::string(trigger) + "' (Show, Hide)");
  }
}

void Animator::Begin(State tween) {
  state_ = tween;
  elapsed_ = 0.0f;
  // Starting from the present alpha lets a reversal mid-tween go on without a jump: Hide at alpha
  // 0.5 fades from 0.5 to 0, over the full hideDuration.
  fromAlpha_ = alpha_;
  fromScale_ = transform()->localScale();
}

void Animator::Update() {
  if (state_ != State::Showing && state_ != State::Hiding) return;
  const bool showing = state_ == State::Showing;
  const float duration = showing ? showDuration : hideDuration;
  elapsed_ += Time::deltaTime();
  // A duration of zero or less ends the tween at the first update.
  const float t = duration > 0.0f ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
  const float e = Ease(t);
  alpha_ = glm::mix(fromAlpha_, showing ? 1.0f : 0.0f, e);
  transform()->SetLocalScale(glm::mix(fromScale_, showing ? shownScale : hiddenScale, e));
  if (t >= 1.0f) Finish();
}

void Animator::Finish() {
  if (state_ == State::Showing) {
    state_ = State::Shown;
    showFinished.Invoke();
    return;
  }
  // State and activity are settled before the event, so a listener may trigger Show again without
  // its tween being overwritten.
  state_ = State::Hidden;
  if (deactivateOnHide) gameObject()->SetActive(false);
  hideFinished.Invoke();
}

void Animator::DeclareFields(Fields<Animator>& f) {
  f.Setting("showDuration", &Animator::showDuration)
      .Setting("hideDuration", &Animator::hideDuration)
      .Setting("shownScale", &Animator::shownScale)
      .Setting("hiddenScale", &Animator::hiddenScale)
      .Setting("deactivateOnHide", &Animator::deactivateOnHide)
      .Computed("state",
                [](const Animator& a) {
                  return std::string(kStateNames[static_cast<size_t>(a.state())]);
                })
      .Computed("alpha", [](const Animator& a) { return a.alpha(); });
}

}  // namespace squall
