/*
 * Exercises SceneLoader on good and bad input and follows loaded scenes into the engine. Some
 * tests load the Arena fixture, switch to it and check its hierarchy, prefab instances, Awake
 * calls and the hand-over from the old scene; others request scenes by name through a scene
 * factory. The rest put settings on one Probe in a small JSON document and check either the values
 * read back or the error. Reading and running are separate steps: a scene that has only been read
 * has run no Awake, and SwitchTo is what wakes it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data/report.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "tests/platform/data/probe_components.h"
#include "tests/platform/data/scratch_folder.h"

namespace squall {
namespace {

using nlohmann::json;
using testutil::Marker;
using testutil::Probe;

// The macro has to expand to a string literal, because the compiler joins it to the path written
// next to it.
const std::filesystem::path kScenes = SQUALL_SOURCE_DIR "/tests/platform/data/scenes";

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
  // Compares axis by axis with a tolerance of 1e-4, as positions that went through a rotation and
  // a scale carry rounding errors: 0.99995 passes for 1, while 0.999 does not. The failure text
  // adds the actual vector, which EXPECT_TRUE could not show by itself.
  if (glm::all(glm::lessThan(glm::abs(actual - expected), glm::vec3(1e-4f)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    testutil::RegisterProbeComponents();
    // The log is static and would otherwise still hold entries of earlier tests, which would upset
    // the tests that count them.
    Log::Clear();
  }

  // Loads the Arena fixture and makes it the running scene.
  void SwitchToArena() {
    SceneLoadResult loaded = SceneLoader(kScenes).LoadByName("Arena");
    // A failed ASSERT returns from this helper only; the calling test carries on in the scene it
    // had.
    ASSERT_NE(loaded.scene, nullptr) << loaded.error;
    // Hands the scene over to the engine, so loaded.scene must not be used after this.
    engine.SwitchTo(std::move(loaded.scene));
  }

  // Goes through Engine::Current() because a static function cannot reach the engine member. The
  // result is null when no object has that path, so tests that are not sure of the object check it
  // before use.
  static Probe* ProbeAt(const char* path) {
    GameObject* o = Engine::Current()->scene().FindPath(path);
    return o != nullptr ? o->GetComponent<Probe>() : nullptr;
  }

  Engine engine;
};

TEST_F(SceneLoaderTest, ReadsObjectsChildrenAndTransforms) {
  SwitchToArena();
  std::vector<std::string> roots;
  for (GameObject* o : engine.scene().RootObjects()) roots.push_back(o->name());
  // Compared as a list, so the order of the root objects counts as well as their names.
  EXPECT_EQ(roots, (std::vector<std::string>{"Ground", "Crate A", "Crate B", "Asleep", "Watcher",
                                             "Late"}));
  GameObject* ground = GameObject::Find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->tag(), "Floor");
  EXPECT_TRUE(Near(ground->transform()->position(), {0, -1, 0}));
  EXPECT_TRUE(Near(ground->transform()->eulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Near(ground->transform()->localScale(), {2, 2, 2}));
  EXPECT_EQ(ground->GetComponent<Marker>()->id, 1);
  // This is a world position: Ground's own position, its turn of 90 degrees and its scale of 2 are
  // already applied to the child's offset.
  EXPECT_TRUE(Near(GameObject::Find("Ground/Spawn")->transform()->position(), {0, -1, -2}));
  GameObject* asleep = engine.scene().FindPath("Asleep");
  ASSERT_NE(asleep, nullptr);
  // An inactive object is still created and can be found by its path; it is only its own active
  // flag that is off.
  EXPECT_FALSE(asleep->activeSelf());
  EXPECT_EQ(engine.scene().name(), "Arena");
}

TEST_F(SceneLoaderTest, PrefabInstancesAreSeparateAndTakeTheirOverrides) {
  SwitchToArena();
  Probe* a = ProbeAt("Crate A");
  Probe* b = ProbeAt("Crate B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The instances must not share a component, or an override on one crate would show up in the
  // other.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->count, 2);  // the prefab's own value
  EXPECT_EQ(b->count, 5);  // overridden on the root
  EXPECT_EQ(a->title, "crate");
  EXPECT_EQ(b->title, "crate");  // untouched by the override
  // Values can differ per instance on a prefab's child too: the Marker on Lid has 3 in one crate
  // and 9 in the other.
  EXPECT_EQ(engine.scene().FindPath("Crate A/Lid")->GetComponent<Marker>()->id, 3);
  EXPECT_EQ(engine.scene().FindPath("Crate B/Lid")->GetComponent<Marker>()->id, 9);
  // Relative references inside a prefab point into their own instance.
  EXPECT_EQ(a->target->Path(), "Crate A/Lid");
  EXPECT_EQ(b->target->Path(), "Crate B/Lid");
  EXPECT_TRUE(Near(GameObject::Find("Crate B/Lid")->transform()->position(), {-3, 1, 0}));
}

// Every object and setting of the file exists before the first Awake, so an Awake can follow a
// reference to an object further down the file.
TEST_F(SceneLoaderTest, AwakeSeesTheWholeScene) {
  SwitchToArena();
  Probe* watcher = ProbeAt("Watcher");
  // Awake copied this through the marker reference. A 42 instead of the initial -1 shows that the
  // reference was resolved and the Marker's id was set by then.
  EXPECT_EQ(watcher->markerIdSeenInAwake, 42);
  EXPECT_EQ(watcher->targetSeenInAwake, "Crate B/Lid");
  // Here the reference points up the tree, from a child to its parent.
  EXPECT_EQ(ProbeAt("Ground/Spawn")->targetSeenInAwake, "Ground");
  EXPECT_EQ(Probe::AwakeCount(), 4) << "every active Probe once; the inactive one waits";
}

TEST_F(SceneLoaderTest, LoadKeepsPersistentObjectsAndDestroysTheRest) {
  std::vector<std::string> destroyed;
  // Declared in the test and added from code, so it needs no registered name; only components
  // named in scene files do.
  struct Witness : Component {
    std::vector<std::string>* destroyed = nullptr;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void OnDestroy() override { destroyed->push_back(gameObject()->name()); }
  };
  GameObject* keeper = GameObject::Create("Keeper");
  auto* kept = keeper->AddComponent<Witness>();
  kept->destroyed = &destroyed;
  GameObject::Create("Temp")->AddComponent<Witness>()->destroyed = &destroyed;
  GameObject* child = GameObject::Create("TempChild");
  child->transform()->SetParent(GameObject::Find("Temp")->transform());
  child->AddComponent<Witness>()->destroyed = &destroyed;
  // Only Keeper is marked to survive. Temp and its child stay ordinary objects of the old scene.
  DontDestroyOnLoad(keeper);
  std::vector<std::string> loadedNames;
  // Starts at -1 so that a listener that was not called cannot be confused with one that ran
  // before any Awake.
  int awakesBeforeNotice = -1;
  engine.sceneLoaded.AddListener([&](const std::string& name) {
    loadedNames.push_back(name);
    awakesBeforeNotice = Probe::AwakeCount();
  });

  SwitchToArena();

  // The order matters: a child's OnDestroy comes before its parent's, and Keeper is not in the
  // list.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"TempChild", "Temp"}));
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
  EXPECT_EQ(GameObject::Find("Temp"), nullptr);
  // The one Awake is from when the component was added. Being carried into the new scene does not
  // run it again.
  EXPECT_EQ(kept->awakes, 1);
  EXPECT_EQ(loadedNames, (std::vector<std::string>{"Arena"}));
  // The listener already saw all 4 Awakes of Arena, so sceneLoaded is raised after the new scene
  // has woken and listeners can rely on its objects being ready.
  EXPECT_EQ(awakesBeforeNotice, 4);
  // Runs one more frame so that a destruction put off until the frame's end would show up here.
  engine.RunFrame(0.25f);
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
}

TEST_F(SceneLoaderTest, SceneRequestedByNameLoadsAtTheEndOfTheFrame) {
  SceneLoader loader(kScenes);
  // The engine calls this with the requested name. The factory passes on the loader's scene, which
  // is null on failure, and its error text, which the engine then logs.
  engine.SetSceneFactory([&loader](std::string_view name, std::string& error) {
    SceneLoadResult result = loader.LoadByName(name);
    error = result.error;
    return std::move(result.scene);
  });
  std::vector<std::string> loadedNames;
  engine.sceneLoaded.AddListener([&](const std::string& name) { loadedNames.push_back(name); });
  GameObject::Create("Old");

  SceneManager::LoadScene("Arena");
  // LoadScene does not switch at once. Code that runs later in the same frame still finds the
  // objects of the old scene, and the change comes with RunFrame.
  EXPECT_NE(GameObject::Find("Old"), nullptr);
  engine.RunFrame(0.25f);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
  EXPECT_EQ(GameObject::Find("Old"), nullptr);
  EXPECT_EQ(loadedNames, (std::vector<std::string>{"Arena"}));
  EXPECT_TRUE(Log::Entries().empty());
}

// A broken or unknown scene is one error in the log, and the game goes on in the scene it had.
struct BadRequestCase {
  // Passed to LoadScene as it stands, and may be empty.
  const char* scene;
  const char* mentions;
};

class BadSceneRequestTest : public SceneLoaderTest,
                            public ::testing::WithParamInterface<BadRequestCase> {};

TEST_P(BadSceneRequestTest, LogsOneErrorAndKeepsTheScene) {
  testutil::ScratchFolder folder;
  // The folder holds this one file, which is valid JSON with an unknown component type. The other
  // requests fail earlier: "Missing" has no file, while "../Broken" and the empty name are refused
  // as names.
  folder.Write("Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  SceneLoader loader(folder.path());
  engine.SetSceneFactory([&loader](std::string_view name, std::string& error) {
    SceneLoadResult result = loader.LoadByName(name);
    error = result.error;
    return std::move(result.scene);
  });
  int notices = 0;
  engine.sceneLoaded.AddListener([&](const std::string&) { ++notices; });
  GameObject* old = GameObject::Create("Old");

  SceneManager::LoadScene(GetParam().scene);
  engine.RunFrame(0.25f);

  // Compares pointers, so this is the very object from before and not a rebuilt one with the same
  // name.
  EXPECT_EQ(GameObject::Find("Old"), old);
  EXPECT_EQ(notices, 0);
  // An ASSERT because the lines below index the first entry, which must exist.
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
  EXPECT_THAT(Log::Entries()[0].text, ::testing::HasSubstr(GetParam().mentions));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BadSceneRequestTest,
    ::testing::Values(BadRequestCase{"Broken", "Broken.json: /objects/0/components/0/type"},
                      BadRequestCase{"Missing", "'Missing' does not exist"},
                      BadRequestCase{"../Broken", "not valid"}, BadRequestCase{"", "not valid"}));

// --- settings of every kind -----------------------------------------------------------------

// The Probe on Root/Holder gets one setting; the rest of the scene is there to be referred to.
json SceneWithSetting(const std::string& key, const json& value) {
  // Holder has a parent, a child and a sibling, so that "./Kid", "../Sib" and full paths all have
  // something to point at. Other carries a Marker and Plain does not, which gives a Marker
  // reference one valid target and one that must fail.
  json scene = json::parse(R"({"objects": [
    {"name": "Root", "children": [
      {"name": "Holder", "components": [{"type": "Probe"}], "children": [{"name": "Kid"}]},
      {"name": "Sib"}]},
    {"name": "Other", "components": [{"type": "Marker", "id": 7}]},
    {"name": "Plain"}]})");
  // Adds the key to Holder's first component or replaces it if present. The indices have to agree
  // with kSettingPath.
  scene["objects"][0]["children"][0]["components"][0][key] = value;
  return scene;
}

// Names the place SceneWithSetting writes to. The slash at the end lets a case give only its own
// part: "offset/1" becomes /objects/0/children/0/components/0/offset/1.
constexpr const char* kSettingPath = "/objects/0/children/0/components/0/";

struct SettingCase {
  const char* key;
  const char* value;     // JSON as written in the file
  // Need not be the field that was set: writing 7 to count is also checked at /fields/doubled,
  // which must read 14.
  const char* pointer;   // where to look in the component's report
  const char* reported;  // JSON read back
};

class SettingTest : public SceneLoaderTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingTest, ReadsBackAsWritten) {
  const SettingCase& c = GetParam();
  // The component is inspected in the scene as it was read, without switching the engine to it.
  SceneLoadResult loaded = SceneLoader(kScenes).LoadJson(
      SceneWithSetting(c.key, json::parse(c.value)), "Fields", "fields.json");
  ASSERT_NE(loaded.scene, nullptr) << loaded.error;
  Probe* probe = loaded.scene->FindPath("Root/Holder")->GetComponent<Probe>();
  const json report = ReportComponent(*probe);
  // Both sides are parsed JSON, so spacing is irrelevant and numbers compare by value, with 1
  // equal to 1.0. A pointer that leads nowhere makes at() throw, which fails the test.
  EXPECT_EQ(report.at(json::json_pointer(c.pointer)), json::parse(c.reported)) << report.dump();
}

// Relative references start from the object that holds the Probe and are reported as full paths:
// on Root/Holder, "./Kid" becomes "Root/Holder/Kid", "../Sib" becomes "Root/Sib" and "." is Holder
// itself. The fractions used are exact in binary, such as 2.5 and 0.25, because the comparison has
// no tolerance. The enabled flag is reported beside "fields", not inside it.
const SettingCase kSettingCases[] = {
    {"flag", "true", "/fields/flag", "true"},
    {"count", "7", "/fields/count", "7"},
    {"count", "-3", "/fields/count", "-3"},
    {"count", "7", "/fields/doubled", "14"},
    {"speed", "2.5", "/fields/speed", "2.5"},
    {"speed", "3", "/fields/speed", "3.0"},
    {"title", "\"Arena\"", "/fields/title", "\"Arena\""},
    {"title", "\"\"", "/fields/title", "\"\""},
    {"offset", "[1, -2, 3.5]", "/fields/offset", "[1, -2, 3.5]"},
    {"tint", "[0.5, 0.25, 1]", "/fields/tint", "[0.5, 0.25, 1, 1]"},  // no alpha: opaque
    {"tint", "[1, 0, 0, 0.5]", "/fields/tint", "[1, 0, 0, 0.5]"},
    {"mood", "2", "/fields/mood", "2"},
    {"steps", "[3, 1, 2]", "/fields/steps", "[3, 1, 2]"},
    {"steps", "[]", "/fields/steps", "[]"},
    {"names", "[\"a\", \"b\"]", "/fields/names", "[\"a\", \"b\"]"},
    {"route", R"([{"at": [1, 2, 3], "wait": 0.5}])", "/fields/route",
     R"([{"at": [1, 2, 3], "wait": 0.5, "look": null}])"},
    {"route", R"([{}, {"look": "../Sib"}])", "/fields/route/1/look", "\"Root/Sib\""},
    {"target", "\"Other\"", "/fields/target", "\"Other\""},
    {"target", "\"Root/Sib\"", "/fields/target", "\"Root/Sib\""},
    {"target", "\"./Kid\"", "/fields/target", "\"Root/Holder/Kid\""},
    {"target", "\"../Sib\"", "/fields/target", "\"Root/Sib\""},
    {"target", "\".\"", "/fields/target", "\"Root/Holder\""},
    {"target", "null", "/fields/target", "null"},
    {"marker", "\"Other\"", "/fields/marker", "\"Other\""},
    {"crowd", R"(["Other", "./Kid", null])", "/fields/crowd",
     R"(["Other", "Root/Holder/Kid", null])"},
    {"focus", "\"./Kid\"", "/fields/focus", "\"Root/Holder/Kid\""},
    {"enabled", "false", "/enabled", "false"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SettingTest, ::testing::ValuesIn(kSettingCases),
                         [](const auto& info) {
                           // Keys repeat in the table and test names must be unique, so the row's
                           // index is added: the second and third rows become count1 and count2.
                           return info.param.key + std::to_string(info.index);
                         });

TEST_F(SceneLoaderTest, SettingsLandInTheComponent) {
  json scene = SceneWithSetting("tint", json::parse("[0.5, 0.25, 1]"));
  // A reference into the document, so the edits below change the scene that gets loaded.
  auto& probe = scene["objects"][0]["children"][0]["components"][0];
  probe["mood"] = 2;
  probe["marker"] = "Other";
  probe["route"] = json::parse(R"([{"at": [1, 2, 3], "look": "./Kid"}])");
  SceneLoadResult loaded = SceneLoader(kScenes).LoadJson(scene, "Fields", "fields.json");
  ASSERT_NE(loaded.scene, nullptr) << loaded.error;
  Probe* p = loaded.scene->FindPath("Root/Holder")->GetComponent<Probe>();
  EXPECT_EQ(p->tint, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
  EXPECT_EQ(p->mood, testutil::Mood::Angry);
  // Compares pointers with the objects of the same scene, which is stricter than the matching
  // paths the report tests look at.
  EXPECT_EQ(p->marker.get(), loaded.scene->FindPath("Other")->GetComponent<Marker>());
  ASSERT_EQ(p->route.size(), 1u);
  EXPECT_EQ(p->route[0].at, glm::vec3(1, 2, 3));
  EXPECT_EQ(p->route[0].look.get(), loaded.scene->FindPath("Root/Holder/Kid"));
  EXPECT_EQ(p->count, 1) << "defaults stay where the file says nothing";
  EXPECT_EQ(Probe::AwakeCount(), 0) << "a scene being read runs no hooks";
}

struct BadSettingCase {
  const char* key;
  const char* value;
  // Goes deeper than the key when the fault is inside a list or record: steps set to [1, "x"]
  // fails at steps/1, the index of the bad element.
  const char* at;  // below the component's JSON path
  const char* what;
};

class BadSettingTest : public SceneLoaderTest,
                       public ::testing::WithParamInterface<BadSettingCase> {};

TEST_P(BadSettingTest, NamesTheFileAndThePath) {
  const BadSettingCase& c = GetParam();
  // The document comes from memory; the last argument is the file name that the message has to
  // open with.
  SceneLoadResult loaded = SceneLoader(kScenes).LoadJson(
      SceneWithSetting(c.key, json::parse(c.value)), "Fields", "scenes/Fields.json");
  EXPECT_EQ(loaded.scene, nullptr);
  EXPECT_THAT(loaded.error, ::testing::StartsWith(std::string("scenes/Fields.json: ") +
                                                  kSettingPath + c.at + ": "));
  EXPECT_THAT(loaded.error, ::testing::HasSubstr(c.what));
  EXPECT_THAT(loaded.error, ::testing::Not(::testing::HasSubstr("\n")));
}

// 3000000000 is a whole number but above 2147483647, the largest 32-bit int. From Root/Holder,
// "../../../Sib" climbs to Root, to the top of the scene and then one step too far, while "./Sib"
// fails because Sib is beside Holder and not below it. An enum is given by its number, so the name
// "Angry" is refused.
const BadSettingCase kBadSettingCases[] = {
    {"speeed", "1", "speeed", "unknown setting 'speeed' of Probe"},
    {"hits", "3", "hits", "state, not a setting"},
    {"doubled", "3", "doubled", "state, not a setting"},
    {"count", "\"many\"", "count", "expected a whole number"},
    {"count", "2.5", "count", "expected a whole number"},
    {"count", "3000000000", "count", "32-bit"},
    {"flag", "1", "flag", "true or false"},
    {"speed", "\"fast\"", "speed", "a number"},
    {"title", "5", "title", "a string"},
    {"offset", "[1, 2]", "offset", "[x, y, z]"},
    {"offset", "[1, \"y\", 3]", "offset/1", "a number"},
    {"tint", "[1, 0]", "tint", "[r, g, b, a]"},
    {"mood", "\"Angry\"", "mood", "a whole number"},
    {"steps", "3", "steps", "a list"},
    {"steps", "[1, \"x\"]", "steps/1", "a whole number"},
    {"route", R"([{"att": [1, 2, 3]}])", "route/0/att", "unknown field 'att'"},
    {"route", R"([{"wait": "long"}])", "route/0/wait", "a number"},
    {"target", "\"Nowhere\"", "target", "no object at 'Nowhere'"},
    {"target", "\"../../../Sib\"", "target", "no object at"},
    {"target", "\"./Sib\"", "target", "no object at './Sib'"},
    {"target", "5", "target", "an object path or null"},
    {"marker", "\"Plain\"", "marker", "'Plain' has no Marker component"},
    {"crowd", R"(["Other", "Gone"])", "crowd/1", "no object at 'Gone'"},
    {"enabled", "\"yes\"", "enabled", "true or false"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BadSettingTest, ::testing::ValuesIn(kBadSettingCases),
                         [](const auto& info) {
                           // The index again keeps repeated keys apart, as in target17 and
                           // target18.
                           return info.param.key + std::to_string(info.index);
                         });

}  // namespace
}  // namespace squall
