#pragma once

// Small matches built in code: a match manager, tornadoes with the children and effects every
// tornado carries, props and a HUD. Each Match owns its engine, so a table of cases can build
// one per case.

#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "actors/enemy_tornado_controller.h"
#include "actors/player_components.h"
#include "actors/player_controller.h"
#include "core/core_components.h"
#include "core/enemy_destroyer.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "core/stats.h"
#include "match_ui/ui_manager.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/fx/particle_system.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"

namespace squall::match {

constexpr float kDt = 1.0f / 60.0f;

// Growth factors distinct per level, so a test can tell which entry a level-up used.
inline const std::vector<float> kGrowth = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f};

inline void ResetProcessState() {
  RegisterCoreComponents();
  RegisterPlayerComponents();
  Preferences::Install(PreferenceStore::InMemory());
  SaveManager::isDeleteObject = false;
  Input::Reset();
  Random::Seed(7);
  Log::Clear();
}

class Match {
 public:
  Match() { ResetProcessState(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }

  static GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* child = GameObject::Create(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
  }

  // A tornado of type T (PlayerController, EnemyTornadoController, or a bare Stats standing in
  // for a tornado whose kind doesn't matter) with its effects, props holder, name label and a
  // box collider (a trigger when asked, so that it never blocks a mover), at `position`; a bot
  // also gets its navigation agent.
  template <class T>
  T* AddTornado(const std::string& name, const std::string& tag, glm::vec3 position, int lvl,
                float scale = 1.0f, bool trigger = false) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    o->SetTag(tag);
    o->transform()->SetPosition(position);
    o->transform()->SetLocalScale(glm::vec3(scale));
    o->AddComponent<ParticleSystem>();
    Child(o, "ChildProps");
    Child(o, "TornadoBorders 1")->AddComponent<ParticleSystem>();
    Child(o, "Ground")->AddComponent<ParticleSystem>();
    o->AddComponent<BoxCollider>()->SetTrigger(trigger);
    if constexpr (std::is_base_of_v<EnemyTornadoController, T>) o->AddComponent<NavMeshAgent>();
    T* tornado = o->AddComponent<T>();
    tornado->lvl = lvl;
    tornado->playerName = name;
    tornado->playerNameText = Child(o, "Name")->AddComponent<TextMesh>();
    if constexpr (std::is_base_of_v<PlayerController, T>) {
      tornado->dieTextTimer = Child(o, "DieText")->AddComponent<TextMesh>();
      tornado->dieTextTimer->gameObject()->SetActive(false);
    }
    o->SetActive(true);
    return tornado;
  }

  PlayerController* AddPlayer(glm::vec3 position = {}, int lvl = 1, float scale = 1.0f) {
    return AddTornado<PlayerController>("Hero", "Player", position, lvl, scale);
  }

  // The match manager, named as every match scene names it, with one spawn point.
  GameManager* AddGameManager(PlayerController* player, glm::vec3 spawn = {}, int maxLvl = 8) {
    GameObject* point = GameObject::Create("Spawn");
    point->transform()->SetPosition(spawn);
    GameObject* o = GameObject::Create("GameManager");
    o->SetActive(false);
    GameManager* gm = o->AddComponent<GameManager>();
    gm->playerController = player;
    gm->maxLvl = maxLvl;
    gm->sizeLevelsOffset = kGrowth;
    gm->spawnPoints = {point->transform()};
    gm->timerMinuts = 10.0f;
    o->SetActive(true);
    return gm;
  }

  // A prop of level `lvl`; its trigger box is shrunk to `boxSize` so that it is found only
  // where it stands.
  EnemyDestroyer* AddProp(glm::vec3 position, float lvl = 1.0f, float boxSize = 0.2f) {
    GameObject* o = GameObject::Create("Prop");
    o->SetActive(false);
    o->transform()->SetPosition(position);
    EnemyDestroyer* prop = o->AddComponent<EnemyDestroyer>();
    prop->lvl = lvl;
    o->SetActive(true);
    o->GetComponent<BoxCollider>()->SetSize(glm::vec3(boxSize));
    return prop;
  }

  // A HUD whose score label can be watched.
  Text* AddHudScoreText() {
    GameObject* o = GameObject::Create("HUD");
    o->SetActive(false);
    UIManager* hud = o->AddComponent<UIManager>();
    GameObject* panel = Child(o, "ScorePanel");
    hud->scoreText = Child(panel, "Score")->AddComponent<Text>();
    o->SetActive(true);
    return hud->scoreText.get();
  }

  Engine engine;
};

}  // namespace squall::match
