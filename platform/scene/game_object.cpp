/*
 * Runs the lifecycle of a scene object: it attaches and owns components, and pushes each change of
 * the active state down the transform tree. Attach and PropagateActive call the component hooks
 * only in a live scene, and record in awoken_ and enabledCalled_ which ones have run. The static
 * lookups walk the running scene's list and pass over inactive objects and those awaiting
 * destruction. Destroy only hands its target to the engine.
 */
#include "platform/scene/game_object.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace squall {

GameObject::GameObject(Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {
  // The transform is attached first, so it sits at index 0 of components_, where the destructor
  // expects it. transform_ is set before Attach because Attach may already run hooks.
  auto transform = std::make_unique<Transform>();
  transform_ = transform.get();
  Attach(std::move(transform), ComponentTypes::Of<Transform>());
}

GameObject::~GameObject() {
  // Components go before the transform, which the others may still point at while they die.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

GameObject* GameObject::Create(std::string name) {
  return Engine::Current()->scene().CreateObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Scene* scene = Scene::Running();
  if (scene == nullptr) return nullptr;
  // A slash makes the argument a path from a root, so an object whose own name contains one is not
  // matched by name here.
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* o = scene->FindPath(nameOrPath);
    return o != nullptr && o->activeInHierarchy() && !o->destroyPending() ? o : nullptr;
  }
  for (const auto& o : scene->objects()) {
    if (o->name() == nameOrPath && o->activeInHierarchy() && !o->destroyPending()) return o.get();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Scene* scene = Scene::Running();
  if (scene == nullptr) return nullptr;
  for (const auto& o : scene->objects()) {
    if (o->tag() == tag && o->activeInHierarchy() && !o->destroyPending()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Scene* scene = Scene::Running();
  if (scene == nullptr) return out;
  for (const auto& o : scene->objects()) {
    if (o->tag() == tag && o->activeInHierarchy() && !o->destroyPending()) out.push_back(o.get());
  }
  return out;
}

size_t GameObject::ChildCount() const {
  return transform_->children().size();
}
// `index` must be below ChildCount().
GameObject* GameObject::Child(size_t index) const {
  return transform_->children()[index]->gameObject();
}

std::string GameObject::Path() const {
  std::string path = name_;
  // Climbs to the root, putting each parent's name in front: "Timer" becomes "Panel/Timer", then
  // "Canvas/Panel/Timer".
  for (Transform* t = transform_->parent(); t != nullptr; t = t->parent()) {
    path = t->gameObject()->name() + "/" + path;
  }
  return path;
}

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) return nullptr;
  return Attach(type.create(), type);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->type_ = &type;
  components_.push_back(std::move(component));
  if (scene_ == nullptr || !scene_->live()) return c;  // a scene being read: no lifecycle yet
  Engine::Current()->OnComponentAttached(c);
  if (activeInHierarchy_) {
    // Set before the call, so that if Awake toggles the object, PropagateActive does not run Awake
    // again.
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && activeInHierarchy_ && !c->destroyPending_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_->parent();
  // Under an inactive parent only activeSelf_ changes for now; the new value counts once the
  // parent becomes active.
  PropagateActive(parent == nullptr || parent->gameObject()->activeInHierarchy_);
}

void GameObject::OnParentChanged() {
  const Transform* parent = transform_->parent();
  PropagateActive(parent == nullptr || parent->gameObject()->activeInHierarchy_);
}

void GameObject::PropagateActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // Children depend on this object only through activeInHierarchy_, so when it stays the same the
  // whole subtree can be left alone.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now && std::any_of(components_.begin(), components_.end(),
                         [](const auto& c) { return !c->started_; })) {
    Engine::ActivationChanged();
  }
  const bool live = scene_ != nullptr && scene_->live();
  if (live) {
    // Walks by index and reads the size each time, because a hook may add components and so
    // reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (now) {
        if (!c->awoken_) {
          c->awoken_ = true;
          c->Awake();
        }
        // activeInHierarchy_ is read afresh: if an earlier hook deactivated the object, the
        // remaining components get no OnEnable.
        if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
          c->enabledCalled_ = true;
          c->OnEnable();
        }
      } else {
        if (c->enabledCalled_) {
          c->enabledCalled_ = false;
          c->OnDisable();
        }
        c->StopAllRoutines();  // a deactivated object's routines end
      }
    }
  }
  // The hooks above may have changed this object again; children follow what it is now.
  for (size_t i = 0; i < transform_->children().size(); ++i) {
    transform_->children()[i]->gameObject()->PropagateActive(activeInHierarchy_);
  }
}

void Destroy(GameObject* object) {
  if (object != nullptr) Engine::Current()->MarkForDestroy(object);
}

void Destroy(Component* component) {
  if (component == nullptr) return;
  // An object cannot exist without its transform, so destroying the transform destroys the whole
  // object.
  if (component == component->gameObject()->transform()) {
    Destroy(component->gameObject());
    return;
  }
  Engine::Current()->MarkForDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  // The flag goes on the root, the one place persistent() looks, so passing a child keeps its
  // whole tree.
  object->transform()->root()->gameObject()->persistent_ = true;
}

bool GameObject::persistent() const {
  const Transform* t = transform_;
  while (t->parent() != nullptr) t = t->parent();
  return t->gameObject()->persistent_;
}

}  // namespace squall
