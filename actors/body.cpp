/*
 * Moves a trailing point towards the base each frame and turns its local offset into a tilt.
 * stabPOS and stabVEL carry the motion between frames, starting from the position OnEnable takes.
 * Update does nothing until all three references are set.
 */
#include "actors/body.h"

#include <glm/common.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// Follow rate, velocity carry and degrees of tilt per unit of lag are scaled by mass; the
// velocity blend rate is not.
constexpr float kFollowRate = 3.0f;
constexpr float kVelocityCarry = 10.0f;
constexpr float kTiltPerUnit = 6.0f;
constexpr float kVelocityBlend = 5.0f;

}  // namespace

void body::DeclareFields(Fields<body>& f) {
  f.Setting("top_part", &body::top_part)
      .Setting("top_stabilizer", &body::top_stabilizer)
      .Setting("root_stabilizer", &body::root_stabilizer)
      .State("stabPOS", &body::stabPOS)
      .State("stabVEL", &body::stabVEL)
      .State("oldPOS", &body::oldPOS)
      .Setting("mass", &body::mass);
}

void body::OnEnable() {
  stabPOS = transform()->position();
}

void body::Update() {
  if (!top_part || !top_stabilizer || !root_stabilizer) return;
  const float dt = Time::deltaTime();
  const glm::vec3 root = root_stabilizer->position();

  const float t1 = glm::clamp(dt * kFollowRate * mass, 0.0f, 1.0f);
  const glm::vec3 p = stabPOS + (root - stabPOS) * t1;
  stabPOS = p + stabVEL * kVelocityCarry * mass * dt;
  top_stabilizer->SetPosition(stabPOS);

  // Read after SetPosition, so the tilt uses this frame's point. At mass 1, a lag of 2 along z
  // tilts 12 degrees about x.
  const glm::vec3 lag = top_stabilizer->localPosition() - root_stabilizer->localPosition();
  top_part->SetLocalEulerAngles({lag.z * kTiltPerUnit * mass, 0.0f, -lag.x * kTiltPerUnit * mass});

  const float t2 = glm::clamp(dt * kVelocityBlend, 0.0f, 1.0f);
  // Eases towards the remaining gap, so stabVEL holds a smoothed offset, not a measured speed.
  stabVEL = stabVEL + ((root - stabPOS) - stabVEL) * t2;
}

}  // namespace squall
