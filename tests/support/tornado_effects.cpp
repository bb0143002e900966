/*
 * Gives tests the particle settings of the tornado prefab as the scene loader reads them. The
 * prefab's JSON is cut down to a scene with nothing but its effects, that scene is loaded, and
 * four settings are copied out. Any failure on the way prints a message and aborts.
 */
#include "tests/support/tornado_effects.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"
#include "platform/data/scene_components.h"
#include "platform/data/scene_loader.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace squall::support {
namespace {

using nlohmann::json;

const std::filesystem::path kScenes = std::filesystem::path(SQUALL_SOURCE_DIR) / "scenes";

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "tornado effects: %s\n", what.c_str());
  std::abort();
}

// Each object of the prefab that carries an effect becomes an object of a scene holding only
// that effect; what it leans with belongs to the body, which this scene has not got.
json EffectsScene(const json& prefab) {
  json objects = json::array();
  auto take = [&](const json& object) {
    for (const json& component : object.value("components", json::array())) {
      if (component.value("type", "") != "ParticleSystem") continue;
      // A copy, because the prefab is const; erasing a key that is absent does nothing.
      json effect = component;
      effect.erase("leanWith");
      objects.push_back({{"name", object.value("name", "")}, {"components", {effect}}});
    }
  };
  take(prefab);
  // Only the root and its direct children are searched; an effect nested deeper is not taken.
  for (const json& child : prefab.value("children", json::array())) take(child);
  return {{"objects", objects}};
}

TornadoEffects Load() {
  json prefab;
  std::string error;
  if (!ReadJsonFile(kScenes / "prefabs/player_tornado.json", prefab, error)) Fail(error);
  RegisterSceneComponents();
  RegisterFxComponents();
  SceneLoadResult loaded =
      SceneLoader(kScenes).LoadJson(EffectsScene(prefab), "TornadoEffects", "player_tornado");
  if (!loaded.scene) Fail(loaded.error);
  // Returns the settings by value, because the scene that owns the effect is destroyed when Load()
  // returns.
  auto settings = [&](const char* name) {
    GameObject* object = loaded.scene->FindPath(name);
    ParticleSystem* effect = object ? object->GetComponent<ParticleSystem>() : nullptr;
    if (effect == nullptr) Fail(std::string("the prefab has no effect on \"") + name + "\"");
    return effect->settings;
  };
  return {settings(prefab.value("name", "").c_str()), settings("TornadoBorders 1"),
          settings("Ground"), settings("Debris")};
}

}  // namespace

const TornadoEffects& PrefabTornadoEffects() {
  // Loaded on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const TornadoEffects effects = Load();
  return effects;
}

}  // namespace squall::support
