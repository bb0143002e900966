#pragma once

#include <nlohmann/json.hpp>

namespace squall {

class Engine;
class Component;
class GameObject;

// The state report: frame, time, scene, every object depth first with its components' declared
// fields, the log and the saved preferences (passed in by the caller, who owns the store).
// Keys keep a reader's order (frame, time, scene, objects, log, prefs).
nlohmann::ordered_json BuildStateReport(Engine& engine, const nlohmann::json& prefs);
nlohmann::ordered_json ReportObject(const GameObject& object);
nlohmann::json ReportComponent(const Component& component);

}  // namespace squall
