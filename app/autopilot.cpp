#include "app/autopilot.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "actors/joystic_controller.h"
#include "actors/player_controller.h"
#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "platform/adkit/ad_kit.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace squall {

namespace {

// Where the nearest capturable prop lies from the player, on the ground plane; zero when none.
glm::vec2 DirectionToPrey(const GameManager& gm, const Stats& player) {
  const glm::vec3 p = player.transform()->position();
  float best = std::numeric_limits<float>::max();
  glm::vec2 direction(0.0f);
  for (const Ref<GameObject>& prop : gm.allObjectOnScene) {
    GameObject* o = prop.get();
    if (o == nullptr) continue;
    const EnemyDestroyer* d = o->GetComponent<EnemyDestroyer>();
    if (d == nullptr || d->isAround || d->lvl > static_cast<float>(player.lvl)) continue;
    const glm::vec3 q = o->transform()->position();
    const glm::vec2 delta(q.x - p.x, q.z - p.z);
    const float distance = glm::length(delta);
    if (distance < best && distance > 1e-3f) {
      best = distance;
      direction = delta / distance;
    }
  }
  return direction;
}

}  // namespace

void Autopilot::Steer() {
  Scene* scene = Scene::Running();
  if (scene == nullptr) return;
  if (AdKit::Covering()) {
    SkipAd();
    return;
  }
  if (!match_) match_ = FindObjectOfType<GameManager>();
  GameManager* gm = match_.get();
  JoysticController* stick = JoysticController::Instance.get();
  const Stats* player = gm != nullptr ? gm->playerController.get() : nullptr;
  if (gm == nullptr || stick == nullptr || player == nullptr || !stick->ImgBg) return;
  if (gm->levelComplite) {
    if (pressed_) Input::QueuePointer(PointerEventKind::Up, pressPoint_);
    pressed_ = false;
    return;
  }
  // Press in the lower right quarter, where no button sits.
  if (!pressed_) {
    pressPoint_ = {Screen::width() * 0.62f, Screen::height() * 0.25f};
    Input::QueuePointer(PointerEventKind::Down, pressPoint_);
    pressed_ = true;
    return;
  }
  // A person re-aims a few times a second, not every frame.
  if (--framesToRethink_ <= 0) {
    want_ = DirectionToPrey(*gm, *player);
    framesToRethink_ = 6;
  }
  const glm::vec2 want = want_;
  // The press put the background's rest point under the finger, and half the background's size
  // away from it is a full deflection.
  const RectTransform* rect = stick->ImgBg->GetComponent<RectTransform>();
  const Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
  if (rect == nullptr || canvas == nullptr) return;
  const float scale = canvas->scaleFactor();
  const glm::vec2 size(rect->rect().width * scale, rect->rect().height * scale);
  const glm::vec2 local(want.x * 0.5f * size.x, want.y * 0.5f * size.y);
  Input::QueuePointer(PointerEventKind::Move, pressPoint_ + local);
}

// A player who wants to get back to the match leaves an ad as soon as the kit lets them.
void Autopilot::SkipAd() {
  for (const AdControl& c : AdKit::CurrentScreen().controls) {
    const glm::vec2 at{c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2};
    Input::QueuePointer(PointerEventKind::Down, at);
    Input::QueuePointer(PointerEventKind::Up, at);
    return;
  }
}

}  // namespace squall
