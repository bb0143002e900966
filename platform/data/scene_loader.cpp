/*
 * Builds a scene from JSON, either parsed from a file or handed over as a document. Reading runs
 * in two passes: the first creates objects and applies settings, queuing references on the way;
 * the second resolves those once all objects exist. Prefabs come from a cache of parsed files, and
 * the placing object's own keys and overrides go on top. The first error ends the load, and the
 * half-built scene is dropped with it.
 */
#include "platform/data/scene_loader.h"

#include <cmath>

#include "platform/data/codec.h"
#include "platform/data/field_table.h"
#include "platform/scene/component_type.h"
#include "platform/scene/euler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Counts prefabs placed inside prefabs; the 17th level is refused, which ends a prefab that places
// itself.
constexpr int kMaxPrefabDepth = 16;
// Deeper trees are a mistake, and reading them would run the loader out of stack.
constexpr int kMaxObjectDepth = 256;
// The game world is a few hundred metres across; far larger numbers only overflow the physics
// and navigation grids further down.
constexpr float kMaxPosition = 100000.0f;
// Limits apply to the absolute value, so a scale of -10000 passes and 10001 is refused.
constexpr float kMaxScale = 10000.0f;

// A path that can't even be asked about (too long, a loop of links, no permission) reads as an
// error, never as an exception.
std::string StatusProblem(const fs::path& file, bool& missing) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  missing = status.type() == fs::file_type::not_found;
  // A missing file may also set the error code, so it is told apart first and left to the caller
  // to report.
  if (missing || !error) return "";
  return file.string() + ": " + error.message();
}

// Scene names and asset paths come from data; they must stay inside the asset folder.
bool SafeRelativePath(const std::string& path) {
  // Joining an absolute path to the asset folder would replace the folder, so a leading slash is
  // refused.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  // Whole parts are compared: "Props/../Tree.json" is refused, while "a..b.json" passes.
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

// With no dot or slash allowed, a name such as "Level 1" stands for an entry directly in the asset
// folder. 64 characters pass, 65 don't.
bool SafeSceneName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The state of one load, used once and thrown away. Its methods return false after recording an
// error, and callers must pass that straight up: a failed read may leave the prefab depth, the
// holder and the file name unrestored, so reading can't go on.
struct SceneLoader::Reader {
  SceneLoader& loader;
  Scene& scene;
  LoadContext ctx;
  int prefabDepth = 0;
  int objectDepth = 0;

  // Creates one object with all below it; a null parent leaves it at the root. Plain children and
  // prefab content share the depth count, so 256 levels load and the next is refused.
  bool ReadObject(const json& j, const std::string& path, Transform* parent) {
    if (!j.is_object()) return ctx.Fail(path, "expected an object definition");
    if (objectDepth >= kMaxObjectDepth) {
      return ctx.Fail(path,
                      "children nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    ++objectDepth;
    bool ok = false;
    if (j.contains("prefab")) {
      ok = ReadPrefabInstance(j, path, parent);
    } else {
      GameObject* object = scene.CreateObject("GameObject");
      if (parent != nullptr) object->transform()->SetParent(parent, false);
      ok = ReadObjectBody(object, j, path, false);
    }
    --objectDepth;
    return ok;
  }

  // Keys shared by plain objects and prefab instances.
  bool ReadObjectBody(GameObject* object, const json& j, const std::string& path, bool instance) {
    static const char* kPlainKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                       "scale", "components", "children", "prefab",   "set"};
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : kPlainKeys) known = known || key == k;
      if (!known) return ctx.Fail(path + "/" + key, "unknown key '" + key + "'");
      // A prefab file's own top level is read as a plain object too, so it can't itself be an
      // instance; its children can.
      if (!instance && (key == "set" || key == "prefab")) {
        return ctx.Fail(path + "/" + key, "'" + key + "' belongs to prefab instances");
      }
    }
    // Absent keys leave the object as it is, which is how an instance keeps its prefab's name or
    // scale unless it gives its own.
    if (j.contains("name")) {
      if (!j["name"].is_string()) return ctx.Fail(path + "/name", "expected a string");
      object->SetName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return ctx.Fail(path + "/tag", "expected a string");
      object->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return ctx.Fail(path + "/active", "expected true or false");
      object->SetActive(j["active"].get<bool>());
    }
    if (!ReadTransform(object, j, path)) return false;
    if (j.contains("components") &&
        !ReadComponents(object, j["components"], path + "/components")) {
      return false;
    }
    if (j.contains("children")) {
      const json& children = j["children"];
      if (!children.is_array()) return ctx.Fail(path + "/children", "expected a list");
      for (size_t i = 0; i < children.size(); ++i) {
        if (!ReadObject(children[i], path + "/children/" + std::to_string(i),
                        object->transform())) {
          return false;
        }
      }
    }
    return true;
  }

  bool ReadVec3(const json& j, const std::string& path, float limit, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return ctx.Fail(path, "expected [x, y, z]");
    for (int i = 0; i < 3; ++i) {
      if (!ReadLimited(j[i], path + "/" + std::to_string(i), limit, out[i])) return false;
    }
    return true;
  }

  // The value is stored before the range check, so `out` must not be used after a false. The limit
  // itself passes.
  bool ReadLimited(const json& j, const std::string& path, float limit, float& out) {
    std::string problem;
    if (!detail::ReadFloat(j, out, problem)) return ctx.Fail(path, problem);
    if (std::abs(out) > limit) {
      return ctx.Fail(path, j.dump() + " is beyond the largest the game world allows (" +
                                detail::FloatJson(limit).dump() + ")");
    }
    return true;
  }

  bool ReadTransform(GameObject* object, const json& j, const std::string& path) {
    Transform* t = object->transform();
    glm::vec3 v;
    if (j.contains("position")) {
      if (!ReadVec3(j["position"], path + "/position", kMaxPosition, v)) return false;
      t->SetLocalPosition(v);
    }
    if (j.contains("rotation")) {
      if (!ReadVec3(j["rotation"], path + "/rotation", kMaxPosition, v)) return false;
      t->SetLocalRotation(QuatFromEuler(v));
    }
    if (j.contains("scale")) {
      if (j["scale"].is_number()) {
        float uniform = 1.0f;
        if (!ReadLimited(j["scale"], path + "/scale", kMaxScale, uniform)) return false;
        t->SetLocalScale(glm::vec3(uniform));
      } else {
        if (!ReadVec3(j["scale"], path + "/scale", kMaxScale, v)) return false;
        t->SetLocalScale(v);
      }
    }
    return true;
  }

  bool ReadComponents(GameObject* object, const json& list, const std::string& path) {
    if (!list.is_array()) return ctx.Fail(path, "expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = path + "/" + std::to_string(i);
      const json& c = list[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        return ctx.Fail(at, "expected {\"type\": \"ComponentName\", ...settings}");
      }
      const std::string typeName = c["type"].get<std::string>();
      const ComponentType* type = ComponentTypes::Find(typeName);
      // The object already has its transform, so a component list can't add one. A type without a
      // create function can't be built from a file either.
      if (type == nullptr || !type->create || typeName == "Transform") {
        return ctx.Fail(at + "/type", "unknown component type '" + typeName + "'");
      }
      Component* component = object->AddComponent(*type);
      if (!ApplySettings(component, c, at)) return false;
    }
    return true;
  }

  // Serves both new components and prefab overrides. Plain json iterates its keys sorted, so
  // settings are applied alphabetically, not in the order written; a field's reader can't count on
  // a setting that sorts after it.
  bool ApplySettings(Component* component, const json& settings, const std::string& path) {
    const ComponentType& type = component->type();
    GameObject* previousHolder = ctx.holder;
    // Relative references start at this object. A deferred one must capture the holder while it is
    // read, because the previous holder is back by the time it runs.
    ctx.holder = component->gameObject();
    for (const auto& [key, value] : settings.items()) {
      if (key == "type") continue;
      const std::string at = path + "/" + key;
      if (key == "enabled") {
        if (!value.is_boolean()) return ctx.Fail(at, "expected true or false");
        component->SetEnabled(value.get<bool>());
        continue;
      }
      const FieldTable::Field* field = type.fields != nullptr ? type.fields->Find(key) : nullptr;
      if (field == nullptr) return ctx.Fail(at, "unknown setting '" + key + "' of " + type.name);
      // State declared from a member has a reader too, so the kind must be tested as well;
      // computed fields have no reader.
      if (field->kind != FieldTable::Kind::Setting || !field->read) {
        return ctx.Fail(at, "'" + key + "' of " + type.name + " is state, not a setting");
      }
      if (!field->read(*component, value, ctx, at)) return false;
    }
    ctx.holder = previousHolder;
    return true;
  }

  // Reads the prefab file as a plain object first, then the instance over it: name, tag and
  // transform replace the prefab's, components and children add to them, and overrides come last
  // so they can reach both.
  bool ReadPrefabInstance(const json& j, const std::string& path, Transform* parent) {
    if (!j["prefab"].is_string()) return ctx.Fail(path + "/prefab", "expected a prefab path");
    const std::string prefabPath = j["prefab"].get<std::string>();
    if (!SafeRelativePath(prefabPath)) {
      return ctx.Fail(path + "/prefab", "prefab path must stay inside the scenes folder");
    }
    if (++prefabDepth > kMaxPrefabDepth) {
      return ctx.Fail(path + "/prefab", "prefabs nest too deep (a prefab places itself?)");
    }
    const json* definition = loader.Prefab(prefabPath, ctx, path);
    if (definition == nullptr) return false;
    // The prefab's own content is read with the prefab file named in messages.
    const std::string file = ctx.file, placedAt = ctx.placedAt;
    // Paths inside the prefab start again from its own root, so a message needs both places: the
    // prefab file with its path, and the file and path that placed it.
    ctx.placedAt = file + ": " + path;
    ctx.file = (loader.assetRoot_ / prefabPath).string();
    GameObject* root = scene.CreateObject("GameObject");
    if (parent != nullptr) root->transform()->SetParent(parent, false);
    if (!ReadObjectBody(root, *definition, "", false)) return false;
    // Messages must name the placing file again before its own keys are read. The depth drops here
    // too, so prefabs among the instance's extra children don't count as nested in this one.
    ctx.file = file;
    ctx.placedAt = placedAt;
    --prefabDepth;
    // Then the instance: its own name, transform, extra components and children, overrides.
    json own = j;
    own.erase("prefab");
    json overrides = own.contains("set") ? own["set"] : json::object();
    own.erase("set");
    if (!ReadObjectBody(root, own, path, true)) return false;
    return ApplyOverrides(root, overrides, path + "/set");
  }

  // "set": {"EnemyDestroyer": {"lvl": 3}, "Top/Leaves:Model": {...}}
  bool ApplyOverrides(GameObject* root, const json& overrides, const std::string& path) {
    if (!overrides.is_object()) return ctx.Fail(path, "expected {\"Component\": {...}}");
    for (const auto& [key, settings] : overrides.items()) {
      const std::string at = path + "/" + key;
      // The last colon splits the key: "Top/Leaves:Model" gives child "Top/Leaves" and type
      // "Model", while a key without a colon means a component on the prefab's root.
      const size_t colon = key.rfind(':');
      const std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
      const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
      GameObject* target = root;
      if (!childPath.empty()) {
        Transform* t = root->transform()->Find(childPath);
        if (t == nullptr) return ctx.Fail(at, "the prefab has no child '" + childPath + "'");
        target = t->gameObject();
      }
      Component* component = nullptr;
      for (const auto& c : target->components()) {
        if (c->type().name == typeName) {
          component = c.get();
          break;
        }
      }
      if (component == nullptr) {
        return ctx.Fail(at, "'" + target->name() + "' has no " + typeName + " component");
      }
      if (!settings.is_object()) return ctx.Fail(at, "expected the settings to change");
      if (!ApplySettings(component, settings, at)) return false;
    }
    return true;
  }
};

SceneLoader::SceneLoader(fs::path assetRoot) : assetRoot_(std::move(assetRoot)) {}

bool SceneLoader::HasScene(std::string_view name) const {
  std::error_code error;
  return SafeSceneName(name) &&
         fs::is_regular_file(assetRoot_ / (std::string(name) + ".json"), error);
}

SceneLoadResult SceneLoader::LoadByName(std::string_view name) {
  if (!SafeSceneName(name)) return {nullptr, "scene name '" + std::string(name) + "' is not valid"};
  const fs::path file = assetRoot_ / (std::string(name) + ".json");
  bool missing = false;
  if (std::string problem = StatusProblem(file, missing); !problem.empty()) {
    return {nullptr, "scene '" + std::string(name) + "': " + problem};
  }
  if (missing) {
    return {nullptr, "scene '" + std::string(name) + "' does not exist (no " + file.string() + ")"};
  }
  return LoadFile(file);
}

SceneLoadResult SceneLoader::LoadFile(const fs::path& file) {
  json document;
  std::string error;
  if (!ReadJsonFile(file, document, error)) return {nullptr, error};
  return LoadJson(document, file.stem().string(), file.string());
}

SceneLoadResult SceneLoader::LoadJson(const json& document, std::string sceneName,
                                      const std::string& fileLabel) {
  auto scene = std::make_unique<Scene>(std::move(sceneName));
  scene->SetSourcePath(fileLabel);
  // Declared after the scene so that it is destroyed first: queued work can hold references to the
  // scene's components.
  Reader reader{*this, *scene, {}};
  reader.ctx.file = fileLabel;
  reader.ctx.scene = scene.get();
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    reader.ctx.Fail("", "a scene file is {\"objects\": [...]}");
    return {nullptr, reader.ctx.error};
  }
  for (const auto& [key, value] : document.items()) {
    if (key != "objects" && key != "comment") {
      reader.ctx.Fail("/" + key, "unknown key '" + key + "'");
      return {nullptr, reader.ctx.error};
    }
  }
  const json& objects = document["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!reader.ReadObject(objects[i], "/objects/" + std::to_string(i), nullptr)) {
      return {nullptr, reader.ctx.error};
    }
  }
  // Every object exists now: resolve the references.
  for (auto& resolve : reader.ctx.deferred) {
    // Runs in queue order: a property's setter is queued after the references inside its value, so
    // it sees them resolved. A resolver must not queue more work, which could invalidate this
    // loop.
    if (!resolve(reader.ctx)) return {nullptr, reader.ctx.error};
  }
  return {std::move(scene), ""};
}

const json* SceneLoader::Prefab(const std::string& path, LoadContext& ctx,
                                const std::string& jsonPath) {
  auto it = prefabCache_.find(path);
  // The cache goes by the path as written, so "./a.json" and "a.json" are parsed separately. A hit
  // doesn't look at the file again, and failures aren't stored.
  if (it != prefabCache_.end()) return &it->second;
  json definition;
  std::string error;
  const fs::path file = assetRoot_ / path;
  bool missing = false;
  if (std::string problem = StatusProblem(file, missing); !problem.empty() || missing) {
    ctx.Fail(jsonPath + "/prefab", missing ? "no prefab file " + file.string() : problem);
    return nullptr;
  }
  if (!ReadJsonFile(file, definition, error)) {
    ctx.Fail(jsonPath + "/prefab", error);
    return nullptr;
  }
  // A generated prefab names its maker in a top-level comment; it is not part of the object.
  if (definition.is_object()) definition.erase("comment");
  // The caller reads through this pointer while nested prefabs may add entries, so cached elements
  // must stay where they are when the cache grows.
  return &prefabCache_.emplace(path, std::move(definition)).first->second;
}

}  // namespace squall
