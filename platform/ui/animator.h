#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace squall {

template <class T>
class Fields;

// A panel's show/hide animation. SetTrigger("Show") activates the object and tweens its local
// scale from wherever it is to shownScale while the panel fades in; SetTrigger("Hide") tweens to
// hiddenScale while it fades out and then, with deactivateOnHide, deactivates the object. The
// fade multiplies the alpha of every graphic below the panel. showFinished / hideFinished are the
// animation events at the end of each tween.
class Animator : public Component {
 public:
  enum class State { Shown, Showing, Hiding, Hidden };

  float showDuration = 0.25f;  // seconds
  float hideDuration = 0.2f;
  glm::vec3 shownScale{1.0f, 1.0f, 1.0f};
  glm::vec3 hiddenScale{0.6f, 0.6f, 1.0f};
  bool deactivateOnHide = true;
  Event<> showFinished;
  Event<> hideFinished;

  // "Show" or "Hide"; any other name is a log warning. Hide on an inactive panel does nothing.
  void SetTrigger(std::string_view trigger);
  State state() const { return state_; }
  float alpha() const { return alpha_; }

  void Update() override;

  static void DeclareFields(Fields<Animator>& f);

 private:
  void Begin(State tween);
  void Finish();

  State state_ = State::Shown;
  float elapsed_ = 0.0f;
  float alpha_ = 1.0f;
  float fromAlpha_ = 1.0f;
  glm::vec3 fromScale_{1.0f};
};

}  // namespace squall
