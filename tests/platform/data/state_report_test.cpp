/*
 * Checks the JSON that BuildStateReport makes from a running engine: the order and paths of
 * objects, their activity, declared fields, references, the log and the prefs. The fixture loads a
 * small scene from inline JSON and switches to it, so each test starts from the same objects, with
 * no frame run yet. The tests then change what they need, build a report and pick entries out of
 * it with the two lookup helpers.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data/report.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "tests/platform/data/probe_components.h"

namespace squall {
namespace {

using nlohmann::json;

class StateReportTest : public ::testing::Test {
 protected:
  StateReportTest() {
    testutil::RegisterProbeComponents();
    Log::Clear();
    // The document places no prefabs, so nothing has to exist in the loader's folder.
    SceneLoadResult loaded = SceneLoader(".").LoadJson(json::parse(R"({"objects": [
      {"name": "Root", "position": [1, 2, 3], "children": [
        {"name": "Holder", "components": [
          {"type": "Probe", "count": 4, "target": "Other", "marker": "Other", "enabled": false}]},
        {"name": "Off", "active": false, "children": [{"name": "Inner"}]}]},
      {"name": "Other", "tag": "Goal", "components": [{"type": "Marker", "id": 7}]}]})"),
                                                       "Report", "Report.json");
    EXPECT_NE(loaded.scene, nullptr) << loaded.error;
    engine.SwitchTo(std::move(loaded.scene));
  }

  // Returns a reference into the report, which therefore has to outlive the result. An unknown
  // path marks the test as failed without stopping it, and the static null value gives the
  // reference something lasting to refer to.
  static const json& Object(const json& report, const std::string& path) {
    for (const json& o : report["objects"]) {
      if (o["path"] == path) return o;
    }
    static const json none;
    ADD_FAILURE() << "no " << path << " in the report";
    return none;
  }
  // Gives the first component of that type, under the same lifetime rule as Object.
  static const json& ComponentOf(const json& object, const std::string& type) {
    for (const json& c : object["components"]) {
      if (c["type"] == type) return c;
    }
    static const json none;
    ADD_FAILURE() << "no " << type << " on " << object["path"];
    return none;
  }

  Engine engine;
};

TEST_F(StateReportTest, ListsEveryObjectDepthFirstWithItsPath) {
  // One frame of half a second, which accounts for the frame count of 1 and the time of 0.5 below.
  engine.RunFrame(0.5f);
  const json report = BuildStateReport(engine, json::object());
  std::vector<std::string> paths;
  for (const json& o : report["objects"]) paths.push_back(o["path"]);
  // Inner comes right after its parent Off and before the next root, Other. Inactive objects are
  // listed too.
  EXPECT_EQ(paths, (std::vector<std::string>{"Root", "Root/Holder", "Root/Off", "Root/Off/Inner",
                                             "Other"}));
  EXPECT_EQ(report["scene"], "Report");
  EXPECT_EQ(report["frame"], 1);
  EXPECT_EQ(report["time"], 0.5);
}

TEST_F(StateReportTest, TellsOwnAndHierarchyActivityApart) {
  const json report = BuildStateReport(engine, json::object());
  struct Row {
    const char* path;
    bool activeSelf, activeInHierarchy;
  };
  // Inner is switched on itself but sits below Off, so only its activeInHierarchy is false.
  for (const Row& row : {Row{"Root", true, true}, Row{"Root/Off", false, false},
                         Row{"Root/Off/Inner", true, false}}) {
    const json& o = Object(report, row.path);
    EXPECT_EQ(o["activeSelf"], row.activeSelf) << row.path;
    EXPECT_EQ(o["activeInHierarchy"], row.activeInHierarchy) << row.path;
  }
  EXPECT_EQ(Object(report, "Other")["tag"], "Goal");
}

TEST_F(StateReportTest, ReportsDeclaredFieldsAndReferencesAsPaths) {
  const json report = BuildStateReport(engine, json::object());
  const json& probe = ComponentOf(Object(report, "Root/Holder"), "Probe");
  EXPECT_EQ(probe["enabled"], false);
  EXPECT_EQ(probe["fields"]["count"], 4);
  // Computed while reporting, from the loaded count: 4 * 2.
  EXPECT_EQ(probe["fields"]["doubled"], 8);
  EXPECT_EQ(probe["fields"]["hits"], 0);
  EXPECT_EQ(probe["fields"]["target"], "Other");
  EXPECT_EQ(probe["fields"]["marker"], "Other");
  EXPECT_EQ(ComponentOf(Object(report, "Other"), "Marker")["fields"]["id"], 7);
  const json& transform = ComponentOf(Object(report, "Root/Holder"), "Transform");
  // Holder has no position in the file, so its local position is zero and its world position is
  // that of Root.
  EXPECT_EQ(transform["fields"]["position"], json::parse("[1, 2, 3]"));
  EXPECT_EQ(transform["fields"]["localPosition"], json::parse("[0, 0, 0]"));
}

TEST_F(StateReportTest, ReferencesToDestroyedObjectsReportNull) {
  Destroy(GameObject::Find("Other"));
  // Lets the destruction take effect before the report is built.
  engine.RunFrame(0.25f);
  const json report = BuildStateReport(engine, json::object());
  const json& probe = ComponentOf(Object(report, "Root/Holder"), "Probe");
  // A reference to the object and one to a component on it must both read as null, not as the old
  // path.
  EXPECT_TRUE(probe["fields"]["target"].is_null());
  EXPECT_TRUE(probe["fields"]["marker"].is_null());
}

TEST_F(StateReportTest, CarriesTheLogInOrderAndThePrefs) {
  Log::Info("match started");
  Log::Warning("slow frame");
  Log::Error("no route");
  // The caller hands in the prefs, and the report carries them unchanged. nlohmann turns a braced
  // list of pairs that start with a string into an object, here {"coins": 12}.
  const json report = BuildStateReport(engine, json{{"coins", 12}});
  EXPECT_EQ(report["log"], json::parse(R"([{"level": "info", "text": "match started"},
                                           {"level": "warning", "text": "slow frame"},
                                           {"level": "error", "text": "no route"}])"));
  EXPECT_EQ(report["prefs"], json({{"coins", 12}}));
}

}  // namespace
}  // namespace squall
