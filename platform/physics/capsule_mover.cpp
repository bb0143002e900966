#include "platform/physics/capsule_mover.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/physics/bullet_math.h"

namespace squall {
namespace {

constexpr float kTiny = 1e-5f;
constexpr int kMaxSlides = 4;
constexpr int kMaxRecoveries = 4;
// Contacts shallower than this are resting contacts, not overlaps worth pushing out of.
constexpr float kPenetrationSlop = 1e-4f;
// How far beyond an edge contact the surface is probed: past the rounding of box edges.
constexpr float kEdgeProbe = 0.06f;
// How far above and below the contact the probe looks: enough for slopes up to about 80 degrees.
constexpr float kEdgeProbeReach = 0.4f;

bool Blocks(const btBroadphaseProxy* proxy, const btCollisionObject& self) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return object != &self && (object->getUserIndex2() & kBlocksMovement) != 0;
}

// The nearest blocking hit of a capsule swept along a straight line.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(const btCollisionObject& self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(proxy, self_); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override {
    const btVector3 normal =
        normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // A surface the capsule leaves or runs along cannot stop it; taking such hits would glue a
    // resting capsule to the ground it starts on.
    if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

 private:
  const btCollisionObject& self_;
};

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const btCollisionObject& self, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(proxy, self_); }

 private:
  const btCollisionObject& self_;
};

// The deepest overlap of the capsule with a blocking collider, and the way out of it.
class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
 public:
  explicit PenetrationCallback(const btCollisionObject& self) : self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(proxy, self_); }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() >= deepest) return 0;
    deepest = point.getDistance();
    // The normal points from the second object towards the first.
    out = a->getCollisionObject() == &self_ ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    return 0;
  }

  btScalar deepest = -kPenetrationSlop;
  btVector3 out{0, 0, 0};

 private:
  const btCollisionObject& self_;
};

glm::vec3 Horizontal(glm::vec3 v) {
  return {v.x, 0.0f, v.z};
}

// A wall's normal with its vertical part removed, so that sliding along it never lifts or sinks.
glm::vec3 Flatten(glm::vec3 normal) {
  const glm::vec3 flat = Horizontal(normal);
  const float length = glm::length(flat);
  return length < 1e-3f ? normal : flat / length;
}

glm::vec3 AlongPlane(glm::vec3 motion, glm::vec3 normal) {
  return motion - glm::dot(motion, normal) * normal;
}

}  // namespace

CapsuleMover::CapsuleMover(btCollisionWorld& world, btCollisionObject& self,
                           const btCapsuleShape& shape,
                           const CollisionWorld::MoveSettings& settings)
    : world_(world),
      self_(self),
      shape_(shape),
      halfHeight_(shape.getHalfHeight() + shape.getRadius()),
      stepOffset_(std::max(settings.stepOffset, 0.0f)),
      skin_(std::max(settings.skinWidth, 0.0f)),
      minGroundNormalY_(std::cos(glm::radians(std::clamp(settings.slopeLimitDeg, 0.0f, 90.0f)))) {}

CapsuleMover::Outcome CapsuleMover::Move(glm::vec3 centre, glm::vec3 displacement) {
  centre = Recover(centre);
  Landing landing;
  Outcome outcome = Pass(centre, displacement, stepOffset_, landing);
  // A step is taken back when it ends higher than a step may climb (the capsule was lifted onto
  // a ledge's edge it could not have stepped onto), or on steep ground (stepping up lets it reach
  // further into a steep slope before coming down, and so climb it a little every frame).
  const bool stepped = stepOffset_ > 0.0f && glm::length(Horizontal(displacement)) > kTiny;
  const float feetY = centre.y - halfHeight_;
  const bool tooHigh = landing.supported && landing.supportY > feetY + stepOffset_ + skin_;
  const bool onSteep = landing.slidSteep && !landing.supported;
  if (stepped && (tooHigh || onSteep)) {
    Landing plain;
    outcome = Pass(centre, displacement, 0.0f, plain);
  }
  return outcome;
}

CapsuleMover::Outcome CapsuleMover::Pass(glm::vec3 centre, glm::vec3 displacement, float stepOffset,
                                         Landing& landing) const {
  Outcome outcome;
  const glm::vec3 sideways = Horizontal(displacement);
  const bool stepping = stepOffset > 0.0f && glm::length(sideways) > kTiny;
  const float climb = std::max(displacement.y, 0.0f);
  float risen = 0.0f;
  glm::vec3 at = Rise(centre, climb + (stepping ? stepOffset : 0.0f), risen);
  const float stepRaise = std::max(risen - climb, 0.0f);
  at = Slide(at, sideways, centre.y - halfHeight_, outcome.hitSides);
  at = Descend(at, stepRaise + std::max(-displacement.y, 0.0f), landing);
  outcome.centre = at;
  outcome.grounded = landing.supported;
  outcome.hitSides = outcome.hitSides || landing.slidSteep;  // pushed back by a steep slope
  return outcome;
}

CapsuleMover::Hit CapsuleMover::Sweep(glm::vec3 from, glm::vec3 motion) const {
  Hit hit;
  const float length = glm::length(motion);
  if (length <= kTiny) return hit;
  const btVector3 start = ToBt(from);
  const btVector3 end = ToBt(from + motion);
  SweepCallback callback(self_, start, end);
  world_.convexSweepTest(&shape_, Translation(from), Translation(from + motion), callback);
  if (!callback.hasHit()) return hit;
  hit.hit = true;
  hit.distance = callback.m_closestHitFraction * length;
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  hit.point = ToGlm(callback.m_hitPointWorld);
  return hit;
}

CapsuleMover::Hit CapsuleMover::Ray(glm::vec3 from, glm::vec3 to) const {
  Hit hit;
  RayCallback callback(self_, ToBt(from), ToBt(to));
  world_.rayTest(ToBt(from), ToBt(to), callback);
  if (!callback.hasHit()) return hit;
  hit.hit = true;
  hit.distance = callback.m_closestHitFraction * glm::length(to - from);
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  hit.point = ToGlm(callback.m_hitPointWorld);
  return hit;
}

// Stops short of the hit by the skin width, never backwards.
glm::vec3 CapsuleMover::Advance(glm::vec3 from, glm::vec3 motion, const Hit& hit) const {
  const float length = glm::length(motion);
  return from + motion * (std::max(hit.distance - skin_, 0.0f) / length);
}

glm::vec3 CapsuleMover::Recover(glm::vec3 centre) {
  for (int i = 0; i < kMaxRecoveries; ++i) {
    self_.setWorldTransform(Translation(centre));
    PenetrationCallback callback(self_);
    world_.contactTest(&self_, callback);
    if (callback.deepest >= -kPenetrationSlop) break;
    centre += ToGlm(callback.out) * (-callback.deepest + 0.5f * skin_);
  }
  return centre;
}

glm::vec3 CapsuleMover::Rise(glm::vec3 centre, float amount, float& risen) const {
  const glm::vec3 motion{0.0f, amount, 0.0f};
  const Hit hit = Sweep(centre, motion);
  const glm::vec3 at = hit.hit ? Advance(centre, motion, hit) : centre + motion;
  risen = at.y - centre.y;
  return at;
}

// Sideways: along walls (one plane), along the crease of two (a corner), stopped by a third. A
// wall is a steep surface, or any surface touched above the step height (a ledge too high).
glm::vec3 CapsuleMover::Slide(glm::vec3 centre, glm::vec3 motion, float feetY,
                              bool& hitSides) const {
  const glm::vec3 wanted = motion;
  glm::vec3 firstPlane{0.0f};
  int planes = 0;
  for (int i = 0; i < kMaxSlides && glm::length(motion) > kTiny; ++i) {
    const Hit hit = Sweep(centre, motion);
    if (!hit.hit) return centre + motion;
    const glm::vec3 leftover = motion * (1.0f - hit.distance / glm::length(motion));
    centre = Advance(centre, motion, hit);
    glm::vec3 normal = hit.normal;
    if (!Walkable(normal) || hit.point.y - feetY > stepOffset_ + skin_) {
      hitSides = true;
      normal = Flatten(normal);
    }
    if (planes == 0 || glm::dot(firstPlane, normal) > 0.999f) {
      motion = AlongPlane(leftover, normal);
      firstPlane = normal;
      planes = 1;
    } else if (planes == 1) {
      const glm::vec3 crease = glm::cross(firstPlane, normal);
      const float creaseLength = glm::length(crease);
      motion = creaseLength < 1e-4f
                   ? AlongPlane(leftover, normal)
                   : crease * (glm::dot(leftover, crease) / (creaseLength * creaseLength));
      planes = 2;
    } else {
      break;
    }
    if (glm::dot(motion, wanted) <= 0.0f) break;
  }
  return centre;
}

// Downwards: walkable ground stops the fall where it is; steep ground is slid down.
glm::vec3 CapsuleMover::Descend(glm::vec3 centre, float amount, Landing& landing) const {
  glm::vec3 motion{0.0f, -amount, 0.0f};
  for (int i = 0; i < kMaxSlides && glm::length(motion) > kTiny; ++i) {
    const Hit hit = Sweep(centre, motion);
    if (!hit.hit) return centre + motion;
    const glm::vec3 leftover = motion * (1.0f - hit.distance / glm::length(motion));
    centre = Advance(centre, motion, hit);
    if (StandsOn(hit, centre)) {
      landing.supported = true;
      landing.supportY = hit.point.y;
      break;
    }
    landing.slidSteep = true;
    motion = AlongPlane(leftover, hit.normal);
    if (motion.y >= 0.0f) break;
  }
  return centre;
}

// A capsule resting on a ledge's edge touches it with its rounded side, so the contact normal
// looks steep; the surface just beyond the contact tells a ledge (flat) from a slope (steep).
bool CapsuleMover::StandsOn(const Hit& hit, glm::vec3 centre) const {
  if (Walkable(hit.normal)) return true;
  const glm::vec3 outward = Horizontal(hit.point - centre);
  const float length = glm::length(outward);
  if (length < 1e-4f) return false;
  const glm::vec3 probe = hit.point + outward * (kEdgeProbe / length);
  const glm::vec3 reach{0.0f, kEdgeProbeReach, 0.0f};
  const Hit below = Ray(probe + reach, probe - reach);
  return below.hit && Walkable(below.normal) && std::abs(below.point.y - hit.point.y) <= kEdgeProbe;
}

}  // namespace squall
