/*
 * Keeps the process-wide component type records and finds them by name. ComponentTypes::Of passes
 * each new record to Add, which lists it for All, but Find sees it only once Name has filed it.
 * Records are never removed, so pointers to them stay valid until exit.
 */
#include "platform/scene/component_type.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace squall {

namespace {

struct TypeRegistry {
  std::vector<std::unique_ptr<ComponentType>> owned;
  std::vector<const ComponentType*> all;
  // std::less<> lets Find search by string_view without building a std::string.
  std::map<std::string, const ComponentType*, std::less<>> byName;
};

TypeRegistry& Registry() {
  static TypeRegistry registry;
  return registry;
}

}  // namespace

ComponentType& ComponentTypes::Add(std::unique_ptr<ComponentType> type) {
  TypeRegistry& r = Registry();
  r.owned.push_back(std::move(type));
  ComponentType& t = *r.owned.back();
  r.all.push_back(&t);
  return t;
}

void ComponentTypes::Name(ComponentType& type, std::string name) {
  TypeRegistry& r = Registry();
  type.name = std::move(name);
  // A name already taken now leads to this type; All still lists both.
  r.byName[type.name] = &type;
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
  const TypeRegistry& r = Registry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const ComponentType*>& ComponentTypes::All() {
  return Registry().all;
}

namespace detail {

std::string DemangledName(const std::type_info& info) {
  int status = 0;
  char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw != nullptr ? raw : info.name();
  // The demangler mallocs its result, already copied into name; freeing null is harmless.
  std::free(raw);
  // Scene files and reports speak of bare names.
  if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
    // For "a::b::Widget" colon is 4, so the text from 6, "Widget", remains.
    name = name.substr(colon + 2);
  }
  return name;
}

}  // namespace detail

}  // namespace squall
