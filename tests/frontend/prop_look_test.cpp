// The props' look in the shipped arena while the player weaves through it: every prop clearly on
// the sight line from the camera to the tornado fades, and every prop clearly within glint reach
// that the player can swallow glints, wherever the player and the camera stand. Checked against
// every prop of the arena, so a search that misses some props shows.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "actors/player_controller.h"
#include "actors/prop_look.h"
#include "core/enemy_destroyer.h"
#include "game_scenes.h"
#include "platform/input/input.h"
#include "platform/model/model_renderer.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {
namespace {

// Clear of the edges by this much (the camera and the player move a little within a frame).
constexpr float kMargin = 0.5f;

// Captured props are freed during the walk: held by reference, they read as gone.
struct Prop {
  Ref<EnemyDestroyer> destroyer;
  Ref<ModelRenderer> model;
  glm::vec4 base;
};

void BoxOf(const Transform& t, const ModelRenderer& model, glm::vec3& lo, glm::vec3& hi) {
  const glm::vec3 a = model.mesh().boundsMin, b = model.mesh().boundsMax;
  lo = glm::vec3(1e30f);
  hi = glm::vec3(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
    const glm::vec3 w = glm::vec3(t.localToWorldMatrix() * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
}

TEST(PropLookInTheArena, EveryPropOnTheSightLineFadesAndEveryNearOneTheTornadoCanTakeGlints) {
  GameScenes s("Arena");
  std::vector<Prop> props;
  for (const auto& o : Scene::Running()->objects()) {
    auto* d = o->GetComponent<EnemyDestroyer>();
    auto* m = o->GetComponent<ModelRenderer>();
    if (d != nullptr && m != nullptr) props.push_back({d, m, m->color});
  }
  ASSERT_GT(props.size(), 100u);
  const PropLook* look = FindObjectOfType<PropLook>();
  ASSERT_NE(look, nullptr);
  Input::SetAxisOverride("Vertical", 1.0f);
  int faded = 0, glinted = 0;
  for (int frame = 0; frame < 40 * 60; ++frame) {
    Input::SetAxisOverride("Horizontal", (frame / 90) % 2 == 0 ? 0.7f : -0.7f);
    s.Frames(1);
    const PlayerController& player = s.player();
    if (player.isDead) continue;
    const float scale = player.transform()->localScale().y;
    const glm::vec3 body = player.transform()->position() + glm::vec3(0.0f, 2.5f * scale, 0.0f);
    const glm::vec3 eye = Camera::main()->transform()->position();
    const float reach = look->glintRadius * scale;
    const float pulse = 0.5f + 0.5f * std::sin(Time::time() * 5.0f);
    for (const Prop& p : props) {
      const EnemyDestroyer* d = p.destroyer.get();
      const ModelRenderer* model = p.model.get();
      if (d == nullptr || model == nullptr || !d->gameObject()->activeInHierarchy() ||
          d->isAround) {
        continue;
      }
      const glm::vec3 at = d->transform()->position();
      const float distance = glm::length(glm::vec2(at.x - body.x, at.z - body.z));
      glm::vec3 lo, hi;
      BoxOf(*d->transform(), *model, lo, hi);
      const glm::vec3 inset(kMargin);
      if (distance < 60.0f - kMargin && hi.y - lo.y > 3.0f + 2.0f * kMargin &&
          PropLook::SegmentHitsBox(eye, body, lo + inset, hi - inset)) {
        EXPECT_LT(model->color.a, p.base.a) << d->gameObject()->name() << " hides";
        ++faded;
      }
      if (distance < reach - kMargin && d->lvl <= static_cast<float>(player.lvl) && pulse > 0.2f &&
          p.base.r > 0.05f) {
        EXPECT_GT(model->color.r, p.base.r) << d->gameObject()->name() << " glints";
        ++glinted;
      }
    }
  }
  // The walk met both cases, so the checks above were not empty.
  EXPECT_GT(faded, 0);
  EXPECT_GT(glinted, 0);
  Input::Reset();
}

}  // namespace
}  // namespace squall
