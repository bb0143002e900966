#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/field_table.h"
#include "platform/data/json_file.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace squall {

// How one field type is written to JSON and read back from a scene file. Specialised below for
// the types components use; a record type (a plain struct in a list) declares its own fields
// with a static DeclareRecord(RecordFields<R>&).
template <class V, class Enable = void>
struct Codec;

namespace detail {
inline const char* JsonTypeName(const nlohmann::json& j) {
  return j.type_name();
}
// Quotes a plain value; a list or an object is only named, as it may be huge or deep.
inline std::string Expected(const char* what, const nlohmann::json& j) {
  if (j.is_structured()) return std::string("expected ") + what + ", got " + JsonTypeName(j);
  return std::string("expected ") + what + ", got " + JsonTypeName(j) + " " + j.dump();
}
// A number that fits a float; anything else leaves `problem` saying why.
inline bool ReadFloat(const nlohmann::json& j, float& out, std::string& problem) {
  if (JsonToFloat(j, out)) return true;
  problem = j.is_number() ? j.dump() + " is out of range for a float" : Expected("a number", j);
  return false;
}
// Floats print with the 7 significant digits they carry, not a double's noise.
inline nlohmann::json FloatJson(float f) {
  if (!std::isfinite(f)) return nullptr;
  if (f == 0.0f) return 0.0;  // no "-0.0" in reports
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
  return std::strtod(buf, nullptr);
}
}  // namespace detail

template <>
struct Codec<bool> {
  static const char* TypeName() { return "bool"; }
  static nlohmann::json Write(bool v) { return v; }
  static bool Read(bool& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_boolean()) return ctx.Fail(path, detail::Expected("true or false", j));
    v = j.get<bool>();
    return true;
  }
};

template <>
struct Codec<int> {
  static const char* TypeName() { return "int"; }
  static nlohmann::json Write(int v) { return v; }
  static bool Read(int& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_number_integer()) return ctx.Fail(path, detail::Expected("a whole number", j));
    // Read as unsigned, a number above INT64_MAX would wrap into range.
    const bool tooLarge = j.is_number_unsigned() && j.get<uint64_t>() > INT32_MAX;
    const auto wide = tooLarge ? int64_t{INT32_MAX} + 1 : j.get<int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX) return ctx.Fail(path, "out of 32-bit range");
    v = static_cast<int>(wide);
    return true;
  }
};

template <>
struct Codec<float> {
  static const char* TypeName() { return "float"; }
  static nlohmann::json Write(float v) { return detail::FloatJson(v); }
  static bool Read(float& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    std::string problem;
    return detail::ReadFloat(j, v, problem) || ctx.Fail(path, problem);
  }
};

template <>
struct Codec<std::string> {
  static const char* TypeName() { return "string"; }
  static nlohmann::json Write(const std::string& v) { return v; }
  static bool Read(std::string& v, const nlohmann::json& j, LoadContext& ctx,
                   const std::string& path) {
    if (!j.is_string()) return ctx.Fail(path, detail::Expected("a string", j));
    v = j.get<std::string>();
    return true;
  }
};

template <int N>
struct VecCodec {
  template <class V>
  static nlohmann::json Write(const V& v) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < N; ++i) out.push_back(detail::FloatJson(v[i]));
    return out;
  }
  template <class V>
  static bool Read(V& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_array() || j.size() != N) {
      return ctx.Fail(path, detail::Expected(N == 2   ? "[x, y]"
                                             : N == 3 ? "[x, y, z]"
                                                      : "[r, g, b, a]",
                                             j));
    }
    for (int i = 0; i < N; ++i) {
      std::string problem;
      if (!detail::ReadFloat(j[i], v[i], problem)) {
        return ctx.Fail(path + "/" + std::to_string(i), problem);
      }
    }
    return true;
  }
};

template <>
struct Codec<glm::vec2> : VecCodec<2> {
  static const char* TypeName() { return "vec2"; }
};
template <>
struct Codec<glm::vec3> : VecCodec<3> {
  static const char* TypeName() { return "vec3"; }
};
template <>
struct Codec<glm::vec4> {
  static const char* TypeName() { return "color"; }
  static nlohmann::json Write(const glm::vec4& v) { return VecCodec<4>::Write(v); }
  // Colours may leave out alpha: [r, g, b] means opaque.
  static bool Read(glm::vec4& v, const nlohmann::json& j, LoadContext& ctx,
                   const std::string& path) {
    if (j.is_array() && j.size() == 3) {
      glm::vec3 rgb(0.0f);
      if (!VecCodec<3>::Read(rgb, j, ctx, path)) return false;
      v = glm::vec4(rgb, 1.0f);
      return true;
    }
    return VecCodec<4>::Read(v, j, ctx, path);
  }
};

// Enumerations are stored as their 32-bit value, as the game's saved data does.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* TypeName() { return "enum"; }
  static nlohmann::json Write(E v) { return static_cast<int>(v); }
  static bool Read(E& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    int raw = 0;
    if (!Codec<int>::Read(raw, j, ctx, path)) return false;
    v = static_cast<E>(raw);
    return true;
  }
};

template <class V>
struct Codec<std::vector<V>> {
  static const char* TypeName() { return "list"; }
  static nlohmann::json Write(const std::vector<V>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const V& v : list) out.push_back(Codec<V>::Write(v));
    return out;
  }
  static bool Read(std::vector<V>& list, const nlohmann::json& j, LoadContext& ctx,
                   const std::string& path) {
    if (!j.is_array()) return ctx.Fail(path, detail::Expected("a list", j));
    // References read earlier into the old elements (a prefab's list that an override replaces)
    // still point there until they resolve, so the old storage outlives the read.
    if (!list.empty()) ctx.retired.push_back(std::make_shared<std::vector<V>>(std::move(list)));
    // Sized once, so deferred references into the elements stay valid.
    list = std::vector<V>(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!Codec<V>::Read(list[i], j[i], ctx, path + "/" + std::to_string(i))) return false;
    }
    return true;
  }
};

// References: written as the target object's path, read as a path and resolved once the whole
// scene exists. A reference to a component type takes that component on the named object.
template <class T>
struct Codec<Ref<T>> {
  static const char* TypeName() { return "reference"; }
  static nlohmann::json Write(const Ref<T>& ref) {
    T* target = ref.get();
    if (target == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return target->Path();
    } else {
      return target->gameObject()->Path();
    }
  }
  static bool Read(Ref<T>& ref, const nlohmann::json& j, LoadContext& ctx,
                   const std::string& path) {
    if (j.is_null()) {
      ref.reset();
      return true;
    }
    if (!j.is_string()) return ctx.Fail(path, detail::Expected("an object path or null", j));
    GameObject* holder = ctx.holder;
    ctx.deferred.push_back([&ref, holder, target = j.get<std::string>(), path, file = ctx.file,
                            placedAt = ctx.placedAt](LoadContext& c) {
      GameObject* object = LoadContext::ResolvePath(*c.scene, holder, target);
      c.file = file;
      c.placedAt = placedAt;
      if (object == nullptr) return c.Fail(path, "no object at '" + target + "'");
      if constexpr (std::is_same_v<T, GameObject>) {
        ref = object;
      } else {
        T* component = object->GetComponent<T>();
        if (component == nullptr) {
          return c.Fail(path,
                        "'" + target + "' has no " + ComponentTypes::Of<T>().name + " component");
        }
        ref = component;
      }
      return true;
    });
    return true;
  }
};

// A record type's fields (for lists of plain structs edited in the scene).
template <class R>
class RecordFields {
 public:
  template <class M>
  RecordFields& Field(const char* name, M R::*member) {
    fields_.push_back(
        {name, [member](const R& r) { return Codec<M>::Write(r.*member); },
         [member](R& r, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
           return Codec<M>::Read(r.*member, j, ctx, path);
         }});
    return *this;
  }
  struct Entry {
    std::string name;
    std::function<nlohmann::json(const R&)> write;
    std::function<bool(R&, const nlohmann::json&, LoadContext&, const std::string&)> read;
  };
  const std::vector<Entry>& entries() const { return fields_; }

 private:
  std::vector<Entry> fields_;
};

template <class R>
struct Codec<R, std::void_t<decltype(R::DeclareRecord(std::declval<RecordFields<R>&>()))>> {
  static const RecordFields<R>& Fields() {
    static const RecordFields<R> fields = [] {
      RecordFields<R> f;
      R::DeclareRecord(f);
      return f;
    }();
    return fields;
  }
  static const char* TypeName() { return "record"; }
  static nlohmann::json Write(const R& r) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& e : Fields().entries()) out[e.name] = e.write(r);
    return out;
  }
  static bool Read(R& r, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) return ctx.Fail(path, detail::Expected("an object", j));
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      const auto& entries = Fields().entries();
      auto it = std::find_if(entries.begin(), entries.end(),
                             [&key](const auto& e) { return e.name == key; });
      if (it == entries.end()) return ctx.Fail(path + "/" + key, "unknown field '" + key + "'");
      if (!it->read(r, item.value(), ctx, path + "/" + key)) return false;
    }
    return true;
  }
};

}  // namespace squall
