#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component_type.h"
#include "platform/scene/object.h"

namespace squall {

class Component;
class Transform;
class Scene;

// A scene object: a name, a tag, an active flag, a transform and a list of components. Objects
// are created and destroyed through the engine; destruction takes effect at the end of the frame.
class GameObject final : public Object {
 public:
  // Creates an object at the root of the running scene.
  static GameObject* Create(std::string name);
  // The first active object with this name, or with this path of names "Canvas/Panel/Timer".
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool destroyPending() const { return destroyPending_; }
  // Kept across scene loads: its root was handed to DontDestroyOnLoad.
  bool persistent() const;
  // "Parent/Child/Name" from the scene root.
  std::string Path() const;

  template <class T>
  T* AddComponent();
  Component* AddComponent(const ComponentType& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object's or the first descendant's (depth first; active ones only unless asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject* object);
  explicit GameObject(Scene* scene, std::string name);

  Component* Attach(std::unique_ptr<Component> component, const ComponentType& type);
  size_t ChildCount() const;
  GameObject* Child(size_t index) const;
  void OnParentChanged();
  void PropagateActive(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool persistent_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Marks `object` (and its subtree) for destruction at the end of the current frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keeps a root object (and its subtree) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// The first active component of type T (or derived) in the running scene, in creation order.
template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();

}  // namespace squall

#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(Attach(std::make_unique<T>(), ComponentTypes::Of<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  // Most lookups name a component's exact type: compare type records before paying for RTTI.
  const ComponentType* exact = &ComponentTypes::Of<T>();
  for (const auto& c : components_) {
    if (&c->type() == exact) return static_cast<T*>(c.get());
  }
  if constexpr (!std::is_final_v<T>) {
    for (const auto& c : components_) {
      Component* p = c.get();
      if (p->type().Derives(*exact, [p] { return dynamic_cast<T*>(p) != nullptr; })) {
        return static_cast<T*>(p);
      }
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (size_t i = 0, n = ChildCount(); i < n; ++i) {
    if (T* found = Child(i)->template GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
T* FindObjectOfType() {
  Scene* scene = Scene::Running();
  if (scene == nullptr) return nullptr;
  for (const auto& object : scene->objects()) {
    if (!object->activeInHierarchy() || object->destroyPending()) continue;
    if (T* t = object->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  Scene* scene = Scene::Running();
  if (scene == nullptr) return out;
  for (const auto& object : scene->objects()) {
    if (!object->activeInHierarchy() || object->destroyPending()) continue;
    for (T* t : object->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace squall
