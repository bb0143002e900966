#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace squall {

class Component;
class FieldTable;

// What the engine knows about a component type: its name in scene files and reports, how to make
// one, its place in the execution order, and its declared fields (see platform/data).
struct ComponentType {
  std::string name;
  std::type_index typeIndex = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  // Casts a component to this type, nullptr when it is of another type.
  std::function<bool(const Component*)> isInstance;
  int executionOrder = 0;
  bool hasUpdate = false;
  bool hasEndOfFrame = false;
  const FieldTable* fields = nullptr;

  // Whether a component of this type is also a `base` (a type it derives from), as `ask` finds
  // for one such component. The answer depends on the types alone, so the first few pairs
  // asked are kept: looking a component up by a base type then costs no cast per miss.
  template <class Ask>
  bool Derives(const ComponentType& base, Ask&& ask) const {
    for (Derivation& d : derives_) {
      if (d.base == &base) return d.derives;
      if (d.base == nullptr) {
        d = {&base, ask()};
        return d.derives;
      }
    }
    return ask();
  }

 private:
  struct Derivation {
    const ComponentType* base = nullptr;
    bool derives = false;
  };
  mutable std::array<Derivation, 8> derives_{};
};

class ComponentTypes {
 public:
  // The type record of T, created with defaults on first use.
  template <class T>
  static ComponentType& Of();
  static const ComponentType* Find(std::string_view name);
  static const std::vector<const ComponentType*>& All();
  // Makes `type` findable by its name (called by registration).
  static void Name(ComponentType& type, std::string name);

 private:
  static ComponentType& Add(std::unique_ptr<ComponentType> type);
};

namespace detail {
std::string DemangledName(const std::type_info& info);
}

template <class T>
ComponentType& ComponentTypes::Of() {
  static ComponentType& type = []() -> ComponentType& {
    auto t = std::make_unique<ComponentType>();
    t->name = detail::DemangledName(typeid(T));
    t->typeIndex = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    t->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    // A type whose Update / OnEndOfFrame is still the base's no-op is left out of those lists.
    t->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    t->hasEndOfFrame = !std::is_same_v<decltype(&T::OnEndOfFrame), void (Component::*)()>;
    return Add(std::move(t));
  }();
  return type;
}

}  // namespace squall
