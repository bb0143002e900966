#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/data/codec.h"
#include "platform/data/field_table.h"
#include "platform/scene/component.h"
#include "platform/scene/component_type.h"

namespace squall {

// The builder a component type's static DeclareFields(Fields<T>&) fills in:
//
//   static void DeclareFields(Fields<GameManager>& f) {
//     f.Setting("timerMinuts", &GameManager::timerMinuts)
//      .State("levelComplite", &GameManager::levelComplite);
//   }
//
// Members of base classes can be named too (&Stats::lvl for a PlayerController).
template <class T>
class Fields {
 public:
  explicit Fields(FieldTable& table) : table_(table) {}

  template <class C, class M>
  Fields& Setting(const char* name, M C::*member) {
    return Add(name, FieldTable::Kind::Setting, member);
  }
  template <class C, class M>
  Fields& State(const char* name, M C::*member) {
    return Add(name, FieldTable::Kind::State, member);
  }
  // Reported state computed by a getter (a transform's world position, a label's text).
  template <class Getter>
  Fields& Computed(const char* name, Getter getter) {
    using V = std::decay_t<decltype(getter(std::declval<const T&>()))>;
    table_.Add({name, FieldTable::Kind::State, Codec<V>::TypeName(),
                [getter](const Component& c) { return Codec<V>::Write(getter(Self(c))); },
                nullptr});
    return *this;
  }
  // A setting stored through a setter (a label whose text change must redo its layout).
  template <class Getter, class Setter>
  Fields& Property(const char* name, Getter getter, Setter setter) {
    using V = std::decay_t<decltype(getter(std::declval<const T&>()))>;
    table_.Add({name, FieldTable::Kind::Setting, Codec<V>::TypeName(),
                [getter](const Component& c) { return Codec<V>::Write(getter(Self(c))); },
                [setter](Component& c, const nlohmann::json& j, LoadContext& ctx,
                         const std::string& path) {
                  // References in the value resolve once the whole scene exists, so the value
                  // must outlive this call and reach the setter only after them.
                  auto value = std::make_shared<V>();
                  const size_t deferredBefore = ctx.deferred.size();
                  if (!Codec<V>::Read(*value, j, ctx, path)) return false;
                  T& self = static_cast<T&>(c);
                  if (ctx.deferred.size() == deferredBefore) {
                    setter(self, *value);
                    return true;
                  }
                  ctx.deferred.push_back([setter, &self, value](LoadContext&) {
                    setter(self, *value);
                    return true;
                  });
                  return true;
                }});
    return *this;
  }

 private:
  static const T& Self(const Component& c) { return static_cast<const T&>(c); }

  template <class C, class M>
  Fields& Add(const char* name, FieldTable::Kind kind, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the component or a base");
    table_.Add({name, kind, Codec<M>::TypeName(),
                [member](const Component& c) {
                  return Codec<M>::Write(static_cast<const C&>(Self(c)).*member);
                },
                [member](Component& c, const nlohmann::json& j, LoadContext& ctx,
                         const std::string& path) {
                  return Codec<M>::Read(static_cast<C&>(static_cast<T&>(c)).*member, j, ctx, path);
                }});
    return *this;
  }

  FieldTable& table_;
};

template <class T, class = void>
struct HasDeclareFields : std::false_type {};
template <class T>
struct HasDeclareFields<T, std::void_t<decltype(T::DeclareFields(std::declval<Fields<T>&>()))>>
    : std::true_type {};

// Makes T known to scene files and reports under `name`, with its place in the execution order
// (lower runs earlier; 0 by default). Fields come from T::DeclareFields, or from `declare` for a
// type that can't know about fields itself.
template <class T>
void RegisterComponent(const char* name, int executionOrder = 0,
                       void (*declare)(Fields<T>&) = nullptr) {
  ComponentType& type = ComponentTypes::Of<T>();
  ComponentTypes::Name(type, name);
  type.executionOrder = executionOrder;
  static FieldTable table;
  if (type.fields == nullptr) {
    Fields<T> builder(table);
    if constexpr (HasDeclareFields<T>::value) T::DeclareFields(builder);
    if (declare != nullptr) declare(builder);
    type.fields = &table;
  }
}

}  // namespace squall
