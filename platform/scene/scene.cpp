/*
 * Owns the scene's objects in one flat list, to which new ones are appended; the hierarchy itself
 * lives in their transforms, so a root is simply an object without a parent.
 */
#include "platform/scene/scene.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace squall {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Children before parents, so no transform outlives the object it points at.
  while (!objects_.empty()) objects_.pop_back();
}

GameObject* Scene::CreateObject(std::string name) {
  // GameObject's constructor is private and open to Scene as a friend, which std::make_unique is
  // not.
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
  return objects_.back().get();
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    if (o->transform()->parent() == nullptr) roots.push_back(o.get());
  }
  return roots;
}

GameObject* Scene::FindPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->transform()->parent() != nullptr || o->name() != rootName) continue;
    if (slash == std::string_view::npos) return o.get();
    // "Canvas/Panel/Timer" looks for "Panel/Timer" below a root named "Canvas"; if that fails, the
    // next root of the same name is tried.
    if (Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

Scene* Scene::Running() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->scene() : nullptr;
}

}  // namespace squall
