/*
 * Turns the live scene, the log and the preferences passed in into one JSON value. The walk starts
 * at the scene's root objects and goes down through their transforms. Each object lists its
 * components, and each component writes its values through the field table of its type.
 */
#include "platform/data/report.h"

#include "platform/data/codec.h"
#include "platform/data/field_table.h"
#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {

using nlohmann::json;

json ReportComponent(const Component& component) {
  json fields = json::object();
  // A type without a field table still gets an empty "fields" object. Plain json sorts its keys,
  // so fields come out alphabetically, not in declared order, and a name declared twice keeps the
  // later value.
  if (const FieldTable* table = component.type().fields) {
    for (const FieldTable::Field& f : table->fields()) fields[f.name] = f.write(component);
  }
  return {{"type", component.type().name}, {"enabled", component.enabled()}, {"fields", fields}};
}

nlohmann::ordered_json ReportObject(const GameObject& object) {
  json components = json::array();
  for (const auto& c : object.components()) components.push_back(ReportComponent(*c));
  return nlohmann::ordered_json{{"path", object.Path()},
                                {"name", object.name()},
                                {"tag", object.tag()},
                                {"activeSelf", object.activeSelf()},
                                {"activeInHierarchy", object.activeInHierarchy()},
                                {"components", components}};
}

namespace {

// Adds a parent before its children: with B then C under A, and D under B, the list reads A, B, D,
// C. The recursion goes as deep as the tree.
void AddSubtree(const GameObject& object, nlohmann::ordered_json& out) {
  out.push_back(ReportObject(object));
  for (const Transform* child : object.transform()->children()) {
    AddSubtree(*child->gameObject(), out);
  }
}

}  // namespace

nlohmann::ordered_json BuildStateReport(Engine& engine, const json& prefs) {
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  for (const GameObject* root : engine.scene().RootObjects()) AddSubtree(*root, objects);
  json log = json::array();
  for (const LogEntry& e : Log::Entries()) {
    log.push_back({{"level", Log::LevelName(e.level)}, {"text", e.text}});
  }
  return nlohmann::ordered_json{{"frame", engine.frameCount()},
                                {"time", detail::FloatJson(static_cast<float>(engine.time()))},
                                {"scene", engine.scene().name()},
                                {"objects", objects},
                                {"log", log},
                                {"prefs", prefs}};
}

}  // namespace squall
