/*
 * Feeds SceneLoader broken scene files and checks the one error message that comes back for each.
 * Every row of kFileErrorCases becomes a test: its files are written below a scratch folder,
 * Scene.json is loaded from there, and the result must hold no scene and a message that opens with
 * the faulty file and the place in it. The test also checks that a failed load leaves the running
 * scene as it was and runs no Awake. The fixture registers the probe components first, because the
 * rows use Probe by name.
 */
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/scene_loader.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "tests/platform/data/probe_components.h"
#include "tests/platform/data/scratch_folder.h"

namespace squall {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Files = std::vector<std::pair<std::string, std::string>>;

// Scene.json is loaded; any other file is a prefab it may place. The message must start with
// the file the fault is in and where in it, say what is wrong, and be one line.
struct FileErrorCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Pairs of path and text, with paths relative to the assets folder. The path "../outside.json"
  // therefore writes a file beside assets, and the row using it shows that an existing prefab is
  // refused for its location, not for being absent.
  Files files;
  // A fault found in a prefab that parsed is reported under the prefab's own file. A prefab that
  // does not parse is reported under Scene.json at the "prefab" key, with the prefab's file, line
  // and column further on in the message.
  const char* file;     // the file named first in the message
  const char* where;    // the JSON path, or the line and column of a syntax error
  const char* what;     // part of the message saying what is wrong
  // Rows that leave this false skip the check for the placement note; they do not demand that it
  // is absent.
  bool placed = false;  // a prefab's fault also says where Scene.json placed it
};

// The members are built before the constructor body runs, so the engine and the folder exist by
// the time the components are registered. Each row gets a fresh fixture, and with it an empty
// folder and an Awake count of 0.
class SceneFileErrorTest : public ::testing::TestWithParam<FileErrorCase> {
 protected:
  SceneFileErrorTest() { testutil::RegisterProbeComponents(); }
  Engine engine;
  testutil::ScratchFolder folder;
};

TEST_P(SceneFileErrorTest, OneMessageNamingFileAndPathAndNoScene) {
  const FileErrorCase& c = GetParam();
  // The asset folder is one down, so a path that climbs out of it still lands in the scratch.
  for (const auto& [path, text] : c.files) folder.Write("assets/" + path, text);
  const std::filesystem::path root = folder.path() / "assets";
  // Taken before the load, so the last check can tell whether a failed load added objects to the
  // running scene or removed some.
  const size_t objectsBefore = engine.scene().objects().size();

  SceneLoadResult loaded = SceneLoader(root).LoadFile(root / "Scene.json");

  EXPECT_EQ(loaded.scene, nullptr);
  // The message is expected to hold the full path, so for a fault in a prefab it opens with the
  // scratch folder, then assets/prefabs/bad.json, then for example ": /components/0/speeed: ".
  const std::string file = (root / c.file).string();
  EXPECT_THAT(loaded.error, StartsWith(file + ": " + c.where)) << loaded.error;
  EXPECT_THAT(loaded.error, HasSubstr(c.what));
  EXPECT_THAT(loaded.error, ::testing::Not(HasSubstr("\n")));
  // Here the message opens with the prefab's path, so this note is what leads back to the object
  // that placed it. Only the start of the JSON path is checked, not the object's index.
  if (c.placed) {
    EXPECT_THAT(loaded.error,
                HasSubstr("(placed at " + (root / "Scene.json").string() + ": /objects/"));
  }
  // The fixture zeroed the counter, so any other value means that objects of the abandoned scene
  // were woken.
  EXPECT_EQ(testutil::Probe::AwakeCount(), 0);
  EXPECT_EQ(engine.scene().objects().size(), objectsBefore);
}

// A valid prefab with a Probe on its root and a bare child, Lid. The override rows depend on that
// shape: "Probe" reaches the root's component, "Lid:Probe" finds the child but no Probe on it, and
// "Lod:Probe" finds no child at all.
const char* const kCrate =
    R"({"name": "Crate", "components": [{"type": "Probe"}], "children": [{"name": "Lid"}]})";

// The number rows each stop at a different limit. 1e400 is too large for a double, so the parser
// itself fails and gives a line and column. 1e39 fits a double but not a float, whose largest
// value is about 3.4e38, so it fails later and gets a JSON path. 1e30 fits a float and is refused
// only as a scale; the path ends in /0 when the scale is a list and has no index when it is a
// single number. The 300-letter prefab name exceeds the 255 bytes that common file systems allow
// for one name.
const FileErrorCase kFileErrorCases[] = {
    {"SyntaxError",
     {{"Scene.json", "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}\n"}},
     "Scene.json",
     "line 3, column 18: ",
     "syntax error"},
    {"NotASceneDocument",
     {{"Scene.json", R"({"objects": {}})"}},
     "Scene.json",
     "/: ",
     "{\"objects\": [...]}"},
    {"UnknownTopLevelKey",
     {{"Scene.json", R"({"objects": [], "objcts": []})"}},
     "Scene.json",
     "/objcts: ",
     "unknown key 'objcts'"},
    {"UnknownComponentType",
     {{"Scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}},
     "Scene.json",
     "/objects/0/components/0/type: ",
     "unknown component type 'Nope'"},
    {"ComponentWithoutType",
     {{"Scene.json", R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})"}},
     "Scene.json",
     "/objects/0/components/0: ",
     "\"type\""},
    {"TransformIsNotAComponentToAdd",
     {{"Scene.json", R"({"objects": [{"components": [{"type": "Transform"}]}]})"}},
     "Scene.json",
     "/objects/0/components/0/type: ",
     "unknown component type 'Transform'"},
    {"UnknownObjectKey",
     {{"Scene.json", R"({"objects": [{"name": "A", "colour": [1, 0, 0]}]})"}},
     "Scene.json",
     "/objects/0/colour: ",
     "unknown key 'colour'"},
    {"UnknownKeyOfAChild",
     {{"Scene.json", R"({"objects": [{"name": "A", "children": [{}, {"nmae": "B"}]}]})"}},
     "Scene.json",
     "/objects/0/children/1/nmae: ",
     "unknown key 'nmae'"},
    {"PositionOfTwo",
     {{"Scene.json", R"({"objects": [{"position": [1, 2]}]})"}},
     "Scene.json",
     "/objects/0/position: ",
     "[x, y, z]"},
    {"ActiveNotABool",
     {{"Scene.json", R"({"objects": [{"active": "no"}]})"}},
     "Scene.json",
     "/objects/0/active: ",
     "true or false"},
    {"OverridesOnAPlainObject",
     {{"Scene.json", R"({"objects": [{"set": {}}]})"}},
     "Scene.json",
     "/objects/0/set: ",
     "prefab instances"},
    {"MissingPrefab",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/none.json"}]})"}},
     "Scene.json",
     "/objects/0/prefab: ",
     "no prefab file"},
    {"PrefabEscapingTheFolder",
     {{"Scene.json", R"({"objects": [{}, {"prefab": "../outside.json"}]})"},
      {"../outside.json", kCrate}},
     "Scene.json",
     "/objects/1/prefab: ",
     "inside the scenes folder"},
    {"PrefabEscapingMidPath",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/../../outside.json"}]})"}},
     "Scene.json",
     "/objects/0/prefab: ",
     "inside the scenes folder"},
    {"PrefabAbsolutePath",
     {{"Scene.json", R"({"objects": [{"prefab": "/etc/hostname"}]})"}},
     "Scene.json",
     "/objects/0/prefab: ",
     "inside the scenes folder"},
    {"PrefabPlacingItself",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/loop.json"}]})"},
      {"prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]})"}},
     "prefabs/loop.json",
     "/children/0/prefab: ",
     "nest too deep"},
    {"PrefabsPlacingEachOther",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/a.json"}]})"},
      {"prefabs/a.json", R"({"children": [{"prefab": "prefabs/b.json"}]})"},
      {"prefabs/b.json", R"({"children": [{"prefab": "prefabs/a.json"}]})"}},
     "prefabs/b.json",
     "/children/0/prefab: ",
     "nest too deep"},
    {"BadSettingInsideAPrefab",
     {{"Scene.json", R"({"objects": [{}, {"prefab": "prefabs/bad.json"}]})"},
      {"prefabs/bad.json", R"({"components": [{"type": "Probe", "speeed": 2}]})"}},
     "prefabs/bad.json",
     "/components/0/speeed: ",
     "unknown setting 'speeed'",
     true},
    {"BadReferenceInsideAPrefab",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/bad.json"}]})"},
      {"prefabs/bad.json", R"({"components": [{"type": "Probe", "target": "./Lid"}]})"}},
     "prefabs/bad.json",
     "/components/0/target: ",
     "no object at './Lid'",
     true},
    {"SyntaxErrorInAPrefab",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/bad.json"}]})"},
      {"prefabs/bad.json", "{\"name\": }"}},
     "Scene.json",
     "/objects/0/prefab: ",
     "prefabs/bad.json: line 1, column"},
    {"OverrideOfAMissingChild",
     {{"Scene.json",
       R"({"objects": [{"prefab": "prefabs/crate.json", "set": {"Lod:Probe": {"count": 1}}}]})"},
      {"prefabs/crate.json", kCrate}},
     "Scene.json",
     "/objects/0/set/Lod:Probe: ",
     "no child 'Lod'"},
    {"OverrideOfAMissingComponent",
     {{"Scene.json",
       R"({"objects": [{"prefab": "prefabs/crate.json", "set": {"Lid:Probe": {"count": 1}}}]})"},
      {"prefabs/crate.json", kCrate}},
     "Scene.json",
     "/objects/0/set/Lid:Probe: ",
     "'Lid' has no Probe component"},
    {"OverrideOfAnUnknownSetting",
     {{"Scene.json",
       R"({"objects": [{"prefab": "prefabs/crate.json", "set": {"Probe": {"cuont": 1}}}]})"},
      {"prefabs/crate.json", kCrate}},
     "Scene.json",
     "/objects/0/set/Probe/cuont: ",
     "unknown setting 'cuont'"},
    {"OverrideWithAWrongType",
     {{"Scene.json",
       R"({"objects": [{"prefab": "prefabs/crate.json", "set": {"Probe": {"count": "x"}}}]})"},
      {"prefabs/crate.json", kCrate}},
     "Scene.json",
     "/objects/0/set/Probe/count: ",
     "whole number"},
    {"OverrideReferenceToNowhere",
     {{"Scene.json",
       R"({"objects": [{"prefab": "prefabs/crate.json", "set": {"Probe": {"target": "./Lod"}}}]})"},
      {"prefabs/crate.json", kCrate}},
     "Scene.json",
     "/objects/0/set/Probe/target: ",
     "no object at './Lod'"},
    // Numbers beyond double range stop the parser with an out-of-range fault, not a syntax one.
    {"FileThatIsOneHugeNumber",
     {{"Scene.json", "1e400"}},
     "Scene.json",
     "line 1, column 1: ",
     "number overflow parsing '1e400'"},
    {"PositionBeyondDoubleRange",
     {{"Scene.json", "{\"objects\": [\n  {\"position\": [1e400, 0, 0]}]}"}},
     "Scene.json",
     "line 2, column 17: ",
     "number overflow"},
    {"PositionBeyondDoubleRangeInAPrefab",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/far.json"}]})"},
      {"prefabs/far.json", R"({"position": [1e400, 0, 0]})"}},
     "Scene.json",
     "/objects/0/prefab: ",
     "prefabs/far.json: line 1, column 15: number overflow"},
    {"PositionBeyondFloatRange",
     {{"Scene.json", R"({"objects": [{"position": [0, 1e39, 0]}]})"}},
     "Scene.json",
     "/objects/0/position/1: ",
     "1e+39 is out of range for a float"},
    {"SettingBeyondFloatRange",
     {{"Scene.json", R"({"objects": [{"components": [{"type": "Probe", "speed": -1e300}]}]})"}},
     "Scene.json",
     "/objects/0/components/0/speed: ",
     "out of range for a float"},
    {"WholeNumberBeyondSixtyFourBits",
     {{"Scene.json",
       R"({"objects": [{"components": [{"type": "Probe", "count": 18446744073709551615}]}]})"}},
     "Scene.json",
     "/objects/0/components/0/count: ",
     "out of 32-bit range"},
    {"GroundScaledBeyondTheWorld",
     {{"Scene.json", R"({"objects": [{"name": "Ground", "scale": [1e30, 1, 1e30]}]})"}},
     "Scene.json",
     "/objects/0/scale/0: ",
     "beyond the largest the game world allows"},
    {"UniformScaleBeyondTheWorld",
     {{"Scene.json", R"({"objects": [{"scale": 1e30}]})"}},
     "Scene.json",
     "/objects/0/scale: ",
     "beyond the largest the game world allows"},
    {"PrefabNameTooLongForTheFileSystem",
     {{"Scene.json",
       R"({"objects": [{"prefab": "prefabs/)" + std::string(300, 'p') + R"(.json"}]})"},
      {"prefabs/crate.json", kCrate}},
     "Scene.json",
     "/objects/0/prefab: ",
     "File name too long"},
    {"PrefabThatIsAFolder",
     {{"Scene.json", R"({"objects": [{"prefab": "prefabs/dir.json"}]})"},
      {"prefabs/dir.json/keep", ""}},
     "Scene.json",
     "/objects/0/prefab: ",
     "is a folder, not a file"},
    {"ListValueNamedNotDumped",
     {{"Scene.json", R"({"objects": [{"components": [{"type": "Probe", "count": [[[1]]]}]}]})"}},
     "Scene.json",
     "/objects/0/components/0/count: ",
     "expected a whole number, got array"},
};

// Names each test after its row, so a failure reads as .../SyntaxError rather than as a bare
// index.
INSTANTIATE_TEST_SUITE_P(Cases, SceneFileErrorTest, ::testing::ValuesIn(kFileErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace squall
