#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace squall {

class Component;
class GameObject;
class Scene;

// What a scene file read needs while it fills fields: where it is (for messages), which object
// holds the component (for relative references), and references to resolve once every object of
// the scene exists.
struct LoadContext {
  std::string file;  // the file being read, as named in messages
  std::string
      placedAt;  // for a prefab: where the scene placed it ("scenes/Arena.json: /objects/3")
  GameObject* holder = nullptr;
  std::string error;  // the first error; reading stops there
  std::vector<std::function<bool(LoadContext&)>> deferred;
  // Values replaced during the read that deferred references may still point into.
  std::vector<std::shared_ptr<void>> retired;

  // Records an error at a JSON path ("/objects/3/components/0/timerMinuts"); returns false.
  bool Fail(const std::string& jsonPath, const std::string& what);
  // Resolves a reference path seen from `from`: "A/B" from the scene root, "./A" below `from`,
  // "../A" from its parent. nullptr when nothing is there.
  static GameObject* ResolvePath(Scene& scene, GameObject* from, const std::string& path);
  Scene* scene = nullptr;
};

// A component type's declared fields: one list serves scene loading, the state report and any
// inspector. Settings can be set from scene files; state is only reported.
class FieldTable {
 public:
  enum class Kind { Setting, State };
  struct Field {
    std::string name;
    Kind kind = Kind::Setting;
    std::string typeName;
    std::function<nlohmann::json(const Component&)> write;
    // Empty for read-only (computed) state.
    std::function<bool(Component&, const nlohmann::json&, LoadContext&, const std::string&)> read;
  };

  void Add(Field field) { fields_.push_back(std::move(field)); }
  const std::vector<Field>& fields() const { return fields_; }
  const Field* Find(const std::string& name) const {
    for (const Field& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }

 private:
  std::vector<Field> fields_;
};

}  // namespace squall
