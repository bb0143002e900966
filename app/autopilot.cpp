#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "actors/joystic_controller.h"
#include "actors/player_controller.h"
#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "frontend/choose_level_panel.h"
#include "frontend/shop_panel.h"
#include "frontend/start_menu.h"
#include "platform/adkit/ad_kit.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace squall {

namespace {

// How a person plays, in numbers.
constexpr float kReactionSeconds = 0.22f;   // from seeing to the thumb moving
constexpr float kRethinkSeconds = 0.18f;    // a new look at the screen this often (plus jitter)
constexpr float kAimErrorDegrees = 9.0f;    // spread of the thumb's direction
constexpr float kFleeRange = 26.0f;         // a stronger tornado this near is a threat
constexpr float kHuntRange = 30.0f;         // a weaker one this near is worth chasing
constexpr float kScreenMargin = 0.04f;      // what sits at the very rim is not noticed
constexpr float kReadScreenSeconds = 0.6f;  // a new screen is looked at before a press

glm::vec2 Ground(glm::vec3 p) {
  return {p.x, p.z};
}

// True when the point is on screen, in front of the camera and inside a small margin.
bool OnScreen(const Camera& camera, glm::vec3 world) {
  const glm::vec3 s = camera.WorldToScreenPoint(world);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return s.z > 0.0f && s.x > w * kScreenMargin && s.x < w * (1.0f - kScreenMargin) &&
         s.y > h * kScreenMargin && s.y < h * (1.0f - kScreenMargin);
}

bool Capturable(const EnemyDestroyer& d, const Stats& player) {
  return !d.isAround && !d.isEnterCollider && d.lvl <= static_cast<float>(player.lvl);
}

// Where the nearest capturable prop lies from the player, on the ground plane; zero when none.
glm::vec2 DirectionToNearest(const GameManager& gm, const Stats& player) {
  const glm::vec2 p = Ground(player.transform()->position());
  float best = std::numeric_limits<float>::max();
  glm::vec2 direction(0.0f);
  for (const Ref<GameObject>& prop : gm.allObjectOnScene) {
    GameObject* o = prop.get();
    if (o == nullptr) continue;
    const EnemyDestroyer* d = o->GetComponent<EnemyDestroyer>();
    if (d == nullptr || !Capturable(*d, player)) continue;
    const glm::vec2 delta = Ground(o->transform()->position()) - p;
    const float distance = glm::length(delta);
    if (distance < best && distance > 1e-3f) {
      best = distance;
      direction = delta / distance;
    }
  }
  return direction;
}

glm::vec2 Rotate(glm::vec2 v, float degrees) {
  const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Autopilot::Autopilot(AutoplayStyle style, uint64_t seed)
    : style_(style), rng_(static_cast<std::mt19937::result_type>(seed * 2654435761u + 17u)) {}

// A person's pick among what the screen shows: a weaker tornado near enough to catch, else the
// prop worth most for the way to it; a stronger tornado near by pushes the choice away from it.
glm::vec2 Autopilot::HumanChoice(const GameManager& gm, const Stats& player) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return DirectionToNearest(gm, player);
  const glm::vec2 p = Ground(player.transform()->position());
  glm::vec2 threat(0.0f), prey(0.0f);
  float preyDistance = kHuntRange;
  for (const Ref<Stats>& ref : gm.playersOnScene) {
    const Stats* other = ref.get();
    if (other == nullptr || other == &player || other->isDead) continue;
    const glm::vec3 q = other->transform()->position();
    if (!OnScreen(*camera, q)) continue;
    const glm::vec2 delta = Ground(q) - p;
    const float distance = glm::length(delta);
    if (distance < 1e-3f) continue;
    if (other->lvl > player.lvl && distance < kFleeRange) {
      threat -= delta / distance * (kFleeRange - distance) / kFleeRange;
    } else if (other->lvl < player.lvl && distance < preyDistance) {
      preyDistance = distance;
      prey = delta / distance;
    }
  }
  glm::vec2 goal = prey;
  if (goal == glm::vec2(0.0f)) {
    float best = 0.0f;
    for (const Ref<GameObject>& ref : gm.allObjectOnScene) {
      GameObject* o = ref.get();
      if (o == nullptr) continue;
      const EnemyDestroyer* d = o->GetComponent<EnemyDestroyer>();
      if (d == nullptr || !Capturable(*d, player)) continue;
      const glm::vec3 q = o->transform()->position();
      if (!OnScreen(*camera, q)) continue;
      const glm::vec2 delta = Ground(q) - p;
      const float distance = glm::length(delta);
      // Worth: score per unit of the way, with a floor on the way so a big prop a little
      // further off beats crumbs under the tornado.
      const float worth = d->scoreAdd / std::max(distance, 6.0f);
      if (worth > best && distance > 1e-3f) {
        best = worth;
        goal = delta / distance;
      }
    }
  }
  if (threat != glm::vec2(0.0f)) {
    goal = glm::length(goal) > 0.0f ? glm::normalize(threat * 2.0f + goal) : glm::normalize(threat);
  }
  if (goal == glm::vec2(0.0f)) {
    // Nothing in view: roam, turning now and then, back toward the middle when far out.
    if ((secondsToWanderTurn_ -= kRethinkSeconds) <= 0.0f) {
      std::uniform_real_distribution<float> turn(-70.0f, 70.0f);
      wander_ = Rotate(wander_, turn(rng_));
      if (glm::length(p) > 40.0f) wander_ = glm::normalize(-p * 0.7f + wander_);
      secondsToWanderTurn_ = 1.5f;
    }
    goal = wander_;
  }
  return goal;
}

glm::vec2 Autopilot::Think(const GameManager& gm, const Stats& player) {
  if (style_ == AutoplayStyle::Greedy) return DirectionToNearest(gm, player);
  glm::vec2 goal = HumanChoice(gm, player);
  if (goal == glm::vec2(0.0f)) return goal;
  std::normal_distribution<float> error(0.0f, kAimErrorDegrees);
  return Rotate(goal, error(rng_));
}

void Autopilot::Steer() {
  Scene* scene = Scene::Running();
  if (scene == nullptr) return;
  if (AdKit::Covering()) {
    SkipAd();
    return;
  }
  if (!match_) match_ = FindObjectOfType<GameManager>();
  GameManager* gm = match_.get();
  if (gm == nullptr) return GoToMatch();
  JoysticController* stick = JoysticController::Instance.get();
  const Stats* player = gm->playerController.get();
  if (stick == nullptr || player == nullptr || !stick->ImgBg) return;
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
  const float dt = std::max(Time::deltaTime(), 1e-4f);
  if (style_ == AutoplayStyle::Greedy) {
    // Re-aims every sixth frame, as it always has: the tests that use it count on that.
    if (--framesToRethink_ <= 0) {
      want_ = Think(*gm, *player);
      framesToRethink_ = 6;
    }
  } else {
    if ((secondsToRethink_ -= dt) <= 0.0f) {
      next_ = Think(*gm, *player);
      secondsToApply_ = kReactionSeconds;
      std::uniform_real_distribution<float> jitter(0.0f, kRethinkSeconds);
      secondsToRethink_ = kRethinkSeconds + jitter(rng_);
    }
    if (secondsToApply_ > 0.0f && (secondsToApply_ -= dt) <= 0.0f) want_ = next_;
  }
  Deflect(want_);
}

// The press put the background's rest point under the finger, and half the background's size
// away from it is a full deflection.
void Autopilot::Deflect(glm::vec2 want) {
  JoysticController* stick = JoysticController::Instance.get();
  const RectTransform* rect = stick->ImgBg->GetComponent<RectTransform>();
  const Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
  if (rect == nullptr || canvas == nullptr) return;
  const float scale = canvas->scaleFactor();
  const glm::vec2 size(rect->rect().width * scale, rect->rect().height * scale);
  const glm::vec2 local(want.x * 0.5f * size.x, want.y * 0.5f * size.y);
  Input::QueuePointer(PointerEventKind::Move, pressPoint_ + local);
}

// The buttons that lead on to a match, the nearest to it first: only one of them is on screen at
// a time, and a press fails on one that is hidden or covered. Which location is the seed's pick.
void Autopilot::GoToMatch() {
  if ((secondsToPress_ -= Time::deltaTime()) > 0.0f) return;
  secondsToPress_ = kReadScreenSeconds;
  std::vector<Button*> ahead;
  for (ChooseLevelPanel* panel : FindObjectsOfType<ChooseLevelPanel>()) {
    std::vector<Button*> locations;
    for (const ChooseLevelPanel::LevelButton& b : panel->buttons) {
      if (b.button) locations.push_back(b.button.get());
    }
    std::shuffle(locations.begin(), locations.end(), rng_);
    ahead.insert(ahead.end(), locations.begin(), locations.end());
  }
  for (ShopPanel* shop : FindObjectsOfType<ShopPanel>()) {
    ahead.push_back(shop->playButton.get());
    ahead.push_back(shop->goBustersButton.get());
  }
  for (StartMenu* menu : FindObjectsOfType<StartMenu>()) ahead.push_back(menu->startButton.get());
  std::string notNow;
  for (Button* button : ahead) {
    if (button != nullptr && EventSystem::Click(*button->gameObject(), notNow)) return;
  }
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
