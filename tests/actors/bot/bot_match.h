#pragma once

// The smallest match a bot can play in, built in code: a 120 x 120 floor with its navigation
// surface, the player's tornado, the match manager and props. Bots are added after the first
// frame, once the match manager has gathered its props and put the player on the spawn point, so
// that each bot stands exactly where its test puts it.

#include <filesystem>
#include <string>
#include <type_traits>

#include <glm/vec3.hpp>

#include "actors/bot_components.h"
#include "actors/enemy_tornado_controller.h"
#include "actors/player_components.h"
#include "actors/player_controller.h"
#include "core/core_components.h"
#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "platform/data/assets.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/fx/particle_system.h"
#include "platform/input/input.h"
#include "platform/model/model_renderer.h"
#include "platform/nav/nav_components.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_mesh.h"
#include "tests/core/match_fixture.h"

namespace squall::bot_test {

constexpr float kDt = 1.0f / 60.0f;
// Where the player stands unless a test moves it.
constexpr glm::vec3 kPlayerAt{0.0f, 0.0f, 0.0f};

inline void ResetProcessState() {
  Assets::SetRoot(std::filesystem::path(SQUALL_SOURCE_DIR) / "tests/actors/bot");
  RegisterModelComponents();
  RegisterPhysicsComponents();
  RegisterNavComponents();
  RegisterFxComponents();
  RegisterCoreComponents();
  RegisterPlayerComponents();
  RegisterBotComponents();
  Preferences::Install(PreferenceStore::InMemory());
  SaveManager::isDeleteObject = false;
  Input::Reset();
  Random::Seed(11);
  Log::Clear();
}

// The core match fixture on a walkable floor, with the player and the match manager in place;
// tornadoes here carry trigger boxes, as the bots of a real location do.
class BotMatch : public match::Match {
 public:
  BotMatch() {
    ResetProcessState();
    GameObject* floor = GameObject::Create("Floor");
    floor->SetActive(false);
    floor->AddComponent<ModelRenderer>()->model = "models/floor.json";
    floor->SetActive(true);
    GameObject::Create("Nav")->AddComponent<NavSurface>()->ground = {floor};
    player = AddTornado<PlayerController>("Hero", "Player", kPlayerAt, 1, 1.0f, true);
    GameObject* spawn = GameObject::Create("Spawn");
    spawn->transform()->SetPosition(kPlayerAt);
    GameObject* o = GameObject::Create("GameManager");
    o->SetActive(false);
    gm = o->AddComponent<GameManager>();
    gm->playerController = player;
    gm->player = player->transform();
    gm->sizeLevelsOffset = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f};
    gm->spawnPoints = {spawn->transform()};
    gm->timerMinuts = 10.0f;
    o->SetActive(true);
  }

  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

  // A bot whose first frame runs in the next frame.
  EnemyTornadoController* AddBot(glm::vec3 position, int lvl) {
    return AddTornado<EnemyTornadoController>("Bot", "Enemy", position, lvl, 1.0f, true);
  }

  PlayerController* player = nullptr;
  GameManager* gm = nullptr;
};

}  // namespace squall::bot_test
