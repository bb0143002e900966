#include "actors/prop_look.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/stats.h"
#include "platform/model/model_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// Only things taller than a car can hide a tornado.
constexpr float kHidingHeight = 3.0f;
// How far from the player a prop is checked as a possible hider, in world units.
constexpr float kHiderReach = 60.0f;
// A prop's trigger box may stand a little off its origin, which the distances are taken from.
constexpr float kQueryMargin = 10.0f;

// The world box around a model: its bounds turned and scaled with the object.
void WorldBox(const Transform& t, const ModelRenderer& model, glm::vec3& lo, glm::vec3& hi) {
  const glm::vec3 a = model.mesh().boundsMin, b = model.mesh().boundsMax;
  const glm::mat4 m = t.localToWorldMatrix();
  lo = glm::vec3(1e30f);
  hi = glm::vec3(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
    const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
}

// False only when the model's world box is surely no taller than `height`. Its height is worked
// out from the box's half sizes (cheaper than turning the eight corners WorldBox turns), and a
// box within rounding of `height` counts as maybe taller, so WorldBox decides those.
bool MayBeTallerThan(const Transform& t, const ModelRenderer& model, float height) {
  const glm::vec3 half = (model.mesh().boundsMax - model.mesh().boundsMin) * 0.5f;
  const glm::mat4& m = t.localToWorldMatrix();
  const float tall =
      2.0f * (std::abs(m[0].y) * half.x + std::abs(m[1].y) * half.y + std::abs(m[2].y) * half.z);
  return tall > height * (1.0f - 1e-3f);
}

}  // namespace

void PropLook::DeclareFields(Fields<PropLook>& f) {
  f.Setting("glintRadius", &PropLook::glintRadius)
      .Setting("glintStrength", &PropLook::glintStrength)
      .Setting("fadeAlpha", &PropLook::fadeAlpha)
      .Setting("fadeRate", &PropLook::fadeRate);
}

void PropLook::Start() {
  match_ = FindObjectOfType<GameManager>();
  touched_.reserve(64);  // the few props near the player; more only grow it once
}

bool PropLook::SegmentHitsBox(glm::vec3 from, glm::vec3 to, glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 d = to - from;
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-6f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - from[axis]) / d[axis], t1 = (hi[axis] - from[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

PropLook::Touched& PropLook::TouchedFor(ModelRenderer& model) {
  for (Touched& t : touched_) {
    if (t.model == &model) return t;
  }
  touched_.push_back({&model, model.color, 0.0f, model.color.a, false});
  return touched_.back();
}

void PropLook::Update() {
  GameManager* gm = match_.get();
  const Stats* player = gm != nullptr ? gm->playerController.get() : nullptr;
  const Camera* camera = Camera::main();
  for (Touched& t : touched_) {
    t.glint = 0.0f;
    t.hides = false;
  }
  if (player != nullptr && camera != nullptr && !gm->levelComplite) {
    const float scale = player->transform()->localScale().y;
    // Aim at the middle of the funnel, not its foot: that is what the player looks for.
    const glm::vec3 body = player->transform()->position() + glm::vec3(0.0f, 2.5f * scale, 0.0f);
    Mark(camera->transform()->position(), body, glintRadius * scale,
         player->isDead ? 0 : player->lvl);
  }
  const float pulse = 0.5f + 0.5f * std::sin(Time::time() * 5.0f);
  Apply(Time::deltaTime(), pulse);
}

void PropLook::Mark(glm::vec3 eye, glm::vec3 player, float reach, int playerLvl) {
  // Only props near the player can glint, and only props on the sight line can hide it: ask the
  // collision world for those (every free prop is found by its trigger box) instead of walking
  // every prop of the location. One sphere about the middle of the sight line holds both: the
  // line itself, and everything within glint reach of the player's end, whatever its height.
  const glm::vec3 middle = (eye + player) * 0.5f;
  const float halfSight = 0.5f * glm::length(player - eye);
  const float glintReach = std::hypot(reach + kQueryMargin, player.y + kQueryMargin);
  Physics::OverlapSphere(middle, halfSight + std::max(glintReach, kQueryMargin), near_);
  for (Collider* hit : near_) {
    if (!hit->isTrigger) continue;
    GameObject* prop = hit->gameObject();
    if (!prop->activeInHierarchy()) continue;
    // Most props found are neither in glint reach nor tall: they are let go before anything
    // else of theirs is looked up.
    const Transform& place = *prop->transform();
    const glm::vec3 p = place.position();
    const float distance = glm::length(glm::vec2(p.x - player.x, p.z - player.z));
    ModelRenderer* model = prop->GetComponent<ModelRenderer>();
    if (model == nullptr) continue;
    bool hides = false;
    if (distance < kHiderReach && MayBeTallerThan(place, *model, kHidingHeight)) {
      glm::vec3 lo, hi;
      WorldBox(place, *model, lo, hi);
      hides = hi.y - lo.y > kHidingHeight && SegmentHitsBox(eye, player, lo, hi);
    }
    if (!hides && distance >= reach) continue;
    const EnemyDestroyer* d = prop->GetComponent<EnemyDestroyer>();
    if (d == nullptr || d->isAround) continue;
    const bool glints = distance < reach && d->lvl <= static_cast<float>(playerLvl);
    if (!glints && !hides) continue;
    Touched& t = TouchedFor(*model);
    t.glint = glints ? 1.0f : 0.0f;
    t.hides = hides;
  }
}

void PropLook::Apply(float dt, float pulse) {
  const float ease = std::clamp(dt * fadeRate, 0.0f, 1.0f);
  for (Touched& t : touched_) {
    ModelRenderer* model = t.model.get();
    if (model == nullptr) continue;
    const float wantAlpha = t.hides ? fadeAlpha : t.base.a;
    t.alpha += (wantAlpha - t.alpha) * ease;
    const float lift = 1.0f + glintStrength * t.glint * pulse;
    model->color = {t.base.r * lift, t.base.g * lift, t.base.b * lift, t.alpha};
  }
  // A prop that neither glints nor hides any more, and has faded back in, is let go.
  std::erase_if(touched_, [](const Touched& t) {
    ModelRenderer* model = t.model.get();
    if (model == nullptr) return true;
    if (t.glint > 0.0f || t.hides || std::abs(t.alpha - t.base.a) > 0.01f) return false;
    model->color = t.base;
    return true;
  });
}

}  // namespace squall
